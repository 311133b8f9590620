// What the rules need of the window they run in. A lock draws the locked piece,
// a line clear wipes the well, redraws every surviving block and shows the new
// score, and a lock into the top row ends the game; the layer above implements
// these over the real or a test host.
#pragma once

#include "rules/state.h"

namespace morvane {

class Screen {
 public:
  Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  virtual ~Screen() = default;

  // Draws the current piece in its colour.
  virtual void display(const State& s) = 0;
  // Draws block i (1..blockcount) in its colour.
  virtual void test(const State& s, int i) = 0;
  // Paints the whole well black.
  virtual void wipewell(const State& s) = 0;
  // Shows s.score on the score label.
  virtual void showscore(const State& s) = 0;
  // Shows "GAME OVER", waits for the player and ends the program. Never
  // returns: nothing of the game runs afterwards.
  [[noreturn]] virtual void gameover() = 0;
};

}  // namespace morvane
