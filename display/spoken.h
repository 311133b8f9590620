// Spoken: what a screen reader should be told after one handler of the game,
// worked out from the host calls the handler made, so that a host tells it
// without the game knowing of it.
//
// A handler that changed the score's text says the new text once, however many
// times the text was set (a clear of several rows sets it for each). Timer1
// turned off is a pause, turned on again a resumption. A handler that set the
// key help began a game: after the first (the window's load) it is a new game,
// said with the score. Runs of blanks are said as one ("SCORE :  2" as
// "SCORE : 2"), so that the blank that holds the sign's place is no change.
// Nothing is said when nothing a player perceives changed.
#pragma once

#include <string>

#include "display/host.h"

namespace morvane {

class Spoken {
 public:
  Spoken();

  // A host call of the present handler.
  void caption(Label label, const std::string& text);
  // Timer1 was turned on or off (a call that changed it).
  void timer(bool enabled);
  // What to say for the calls since the last take(), empty for nothing; a
  // host takes it when a handler ends and before its message box opens. Calls
  // left untaken (while no one listened) are said at the next take.
  std::string take();

 private:
  std::string score_;      // the score's present text, its blanks squeezed
  std::string said_;       // the same when last said (or first shown)
  bool scoreset_ = false;  // the score was set in this handler
  bool begun_ = false;     // the key help was set in this handler
  bool started_ = false;   // the first game has begun
  int timer_ = 0;          // +1 resumed, -1 paused, 0 neither
};

}  // namespace morvane
