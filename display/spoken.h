// Spoken: what a screen reader is told after each handler of the game, worked
// out once from the calls the handler makes on its host, so that every host
// only delivers the messages in its platform's way.
//
// Spoken is a Host that stands between the game and the platform's host: it
// passes every call on, and watches them. At the end of a handler (handled())
// and before the message box opens, it hands its Listener what the handler
// changed that a player perceives:
// - a changed score text, once per handler however many times it was set (a
//   clear of several rows sets it for each), its runs of blanks said as one
//   ("SCORE :  2" as "SCORE : 2"), so that the blank holding the sign's place
//   is no change;
// - ポーズ when Timer1 was turned off, 再開 when it was turned on again (two
//   changes in one handler undo each other);
// - 新規ゲーム with the score, where the handler set the key help after the
//   first time (the window's load begins the first game, before anyone
//   listens);
// joined by "、" in that order. GAME OVER is the message box's own text, which
// a screen reader reads from the box. Calls the platform's host makes on
// itself (Timer1 started as its window opens) do not pass here and say
// nothing. While no one listens nothing is delivered, and what a handler
// changed then is not said later.
#pragma once

#include <string>

#include "display/host.h"

namespace morvane {

// A host's side of a screen reader.
class Listener {
 public:
  // Whether an assistive technology listens now.
  virtual bool listening() const = 0;
  // Tells it `text` (UTF-8), after what it is saying.
  virtual void announce(const std::string& text) = 0;

 protected:
  ~Listener() = default;
};

class Spoken final : public Host {
 public:
  Spoken(Host& host, Listener& listener);

  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override;
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override;
  void repaint() override;
  void setcaption(Label label, const std::string& text) override;
  bool timerenabled() const override;
  void timerenabled(bool enabled) override;
  // Delivers what the handler has changed so far, then opens the box.
  void messagebox(const std::string& text) override;
  [[noreturn]] void endprogram() override;

  // One handler of the game has ended: delivers what it changed.
  void handled();
  // Whether the message box is open: the game is inside messagebox().
  bool boxopen() const { return boxes_ != 0; }

 private:
  // What the calls since the last time say; empty for nothing.
  std::string take();

  Host& host_;
  Listener& listener_;
  std::string score_;      // the score's present text, its blanks squeezed
  std::string said_;       // the same when last said (or first shown)
  bool scoreset_ = false;  // the score was set in this handler
  bool begun_ = false;     // the key help was set in this handler
  bool started_ = false;   // the first game has begun
  int timer_ = 0;          // +1 resumed, -1 paused, 0 neither
  int boxes_ = 0;          // message boxes open
};

}  // namespace morvane
