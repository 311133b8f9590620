// Rotation of the current piece.
#pragma once

#include "rules/state.h"

namespace morvane {

// Tries to give the current piece the rotation state already stored in
// s.turn. Types 1 and 3..6 turn a quarter clockwise about square 2; the bar of
// type 7 keeps its square 3; the square of type 2 never turns. A result that
// sticks out of a side wall is pushed back inside; one that would reach the
// bottom row or overlap a settled block is refused. On true the piece has the
// new shape; on false it is unchanged and the caller restores s.turn.
bool canturn(State& s);

}  // namespace morvane
