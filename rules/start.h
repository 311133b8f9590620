// The values every game starts from: the well's geometry, an empty heap and a
// score of 0. A new game, the tests' positions and the benchmarks all start
// from these.
#pragma once

#include "rules/state.h"

namespace morvane {

inline constexpr int startcell = 300;       // twips: 20 pixels a square
inline constexpr int startwellleft = 2500;  // twips from the client area's left edge
inline constexpr int startwelltop = 0;

// Sets each type's number of rotation states, cell, wellleft and welltop to
// their start values, blockcount and score to 0. Leaves everything else, the
// current piece too, as it was.
void startvalues(State& s);

}  // namespace morvane
