// What the rules need of the window they run in. A lock draws the locked piece,
// and a line clear wipes the well, redraws every surviving block and shows the
// new score; the layer above implements these over the real or a test host.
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
};

}  // namespace morvane
