// The scoring rules: 10 points for every removed row, and 1/8 point for every
// row a hard drop falls, added as a fraction and rounded half to even. The
// score is a 16-bit value; it stops at scoremax and never wraps.
#pragma once

#include "rules/state.h"

namespace morvane {

inline constexpr int pointsperrow = 10;
inline constexpr float bonusperrow = 0.125F;

// score = score + points, held at scoremax.
void addpoints(State& s, int points);

// score = score + dropbonus rounded to the nearest integer, a half going to the
// even neighbour, held at scoremax.
void adddropbonus(State& s, float dropbonus);

}  // namespace morvane
