// The seven piece types and the birth of each new piece.
//
// Type 1 is a bar of three with a foot on the right of its lower end, type 3
// its mirror, types 4 and 5 the two skew shapes, type 6 three in a row with a
// stub, type 2 the 2x2 square and type 7 the straight bar of four. Each type
// has `turns` rotation states; squares 2..4 are laid out from square 1.
#pragma once

#include <array>

#include "rules/chance.h"
#include "rules/state.h"

namespace morvane {

// The two types that the tables and rotation treat apart.
inline constexpr int squarekind = 2;  // the 2x2 square: one state, never turns
inline constexpr int barkind = 7;     // the bar of four: two states

struct Offset {
  int dx;  // cells to the right of square 1
  int dy;  // cells below square 1
};

// Offsets of squares 1..4 from square 1 for a type (1..7) in a state (1..turns).
const std::array<Offset, squares>& shapeof(int kind, int turn);

// Number of rotation states of each type.
int turnsof(int kind);

// Lays out candx/candy 2..4 from candidate square 1 for the current kind and turn.
void buildshape(State& s);

// Commits the candidates to the current piece.
void applyshape(State& s);

// Spawns the next current piece above the well: a random type and colour,
// square 1 in column 4, state 1. Never checks for room; draws nothing.
void newbrix(State& s, Chance chance);

}  // namespace morvane
