// Line clearing: after every lock, full rows vanish, score, and the blocks
// above them drop.
#pragma once

#include "rules/screen.h"
#include "rules/state.h"

namespace morvane {

// Finds the rows filled by the lock that just happened, adds 10 points each,
// removes them, lets the blocks above drop by the number of removed rows below
// them and compacts `blocks` in its old order; then the well is wiped and every
// survivor drawn once. A lock that fills no row changes and draws nothing.
void control2(State& s, Screen& screen);

}  // namespace morvane
