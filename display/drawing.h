// Block drawing: squares put on and taken off the well over the host.
//
// A square at (x, y) in colour C is five strokes, in this order: a filled
// rectangle of one cell in C, then its top, left, bottom and right edges as
// black lines. So a square is a coloured tile with a black outline and
// neighbours share one line. Nothing drawn is remembered: the current piece is
// erased by painting it black before every move and painted again after.
#pragma once

#include "display/host.h"
#include "rules/state.h"

namespace morvane {

// The current piece in its colour, squares 1..4.
void display(Host& host, const State& s);
// The current piece in black, leaving its cells plain black.
void clear(Host& host, const State& s);
// Strokes 2..5 (the outline) of square j (1..4) of the current piece.
void fill(Host& host, const State& s, int rd, int gr, int bl, int j);
// Block i (1..blockcount) in its own colour.
void test(Host& host, const State& s, int i);
// The whole well in black.
void wipewell(Host& host, const State& s);

}  // namespace morvane
