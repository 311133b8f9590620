/*
 * Holds the square offsets of every type and state and turns them into positions in two steps.
 * buildshape lays out the candidates around candidate square 1, and applyshape copies them into
 * the current piece. Between the two a caller can test or shift the candidates while the piece
 * itself stays as it was. newbrix runs both steps at once for a fresh piece.
 */
#include "rules/shapes.h"

#include <cmath>

namespace morvane {
namespace {

using Offsets = std::array<Offset, squares>;

// shapes[kind - 1][turn - 1]; types 2 and 7 use only their first 1 and 2 states.
constexpr std::array<std::array<Offsets, 4>, piecetypes> shapes{{
    {{{{{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
      {{{0, 0}, {-1, 0}, {-2, 0}, {-2, 1}}},
      {{{0, 0}, {0, -1}, {0, -2}, {-1, -2}}},
      {{{0, 0}, {1, 0}, {2, 0}, {2, -1}}}}},
    {{{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}}},
    {{{{{0, 0}, {0, 1}, {0, 2}, {-1, 2}}},
      {{{0, 0}, {-1, 0}, {-2, 0}, {-2, -1}}},
      {{{0, 0}, {0, -1}, {0, -2}, {1, -2}}},
      {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}}},
    {{{{{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
      {{{0, 0}, {-1, 0}, {-1, 1}, {-2, 1}}},
      {{{0, 0}, {0, -1}, {-1, -1}, {-1, -2}}},
      {{{0, 0}, {1, 0}, {1, -1}, {2, -1}}}}},
    {{{{{0, 0}, {0, 1}, {-1, 1}, {-1, 2}}},
      {{{0, 0}, {-1, 0}, {-1, -1}, {-2, -1}}},
      {{{0, 0}, {0, -1}, {1, -1}, {1, -2}}},
      {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}}}},
    {{{{{0, 0}, {0, 1}, {1, 1}, {-1, 1}}},
      {{{0, 0}, {-1, 0}, {-1, 1}, {-1, -1}}},
      {{{0, 0}, {0, -1}, {1, -1}, {-1, -1}}},
      {{{0, 0}, {1, 0}, {1, -1}, {1, 1}}}}},
    {{{{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, {{{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}}}}},
}};

// Must agree with the states filled in above: an unfilled state has all offsets zero and would put
// four squares on one spot.
constexpr std::array<int, piecetypes> turnsbykind{4, 1, 4, 4, 4, 4, 2};

// Rows above the well at which square 1 of each type is born.
constexpr int spawnrows(int kind) {
  // The bar reaches three cells below square 1, so it starts with its lowest square in row -1, and
  // so does the 2x2 square. Type 6 reaches down only one cell and starts with its lowest squares
  // in row -2.
  switch (kind) {
    case squarekind:
      return 2;
    case barkind:
      return 4;
    default:
      return 3;
  }
}

// For u in [0, 1) the result is 0..range-1: 0.999 * 7 = 6.993 gives 6, so type 7 after the + 1 in
// newbrix.
int scaled(double u, int range) { return static_cast<int>(std::floor(u * range)); }

}  // namespace

const Offsets& shapeof(int kind, int turn) { return shapes[entry(kind)][entry(turn)]; }

int turnsof(int kind) { return turnsbykind[entry(kind)]; }

void buildshape(State& s) {
  const Offsets& shape = shapeof(s.kind, s.turn);
  // Square 1 is the input and is left alone, so canturn can shift candx[0] and call this again.
  for (std::size_t i = 1; i < squares; ++i) {
    s.candx[i] = s.candx[0] + shape[i].dx * s.cell;
    s.candy[i] = s.candy[0] + shape[i].dy * s.cell;
  }
}

void applyshape(State& s) {
  Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) {
    p.x[i] = to16(s.candx[i]);
    p.y[i] = to16(s.candy[i]);
  }
}

void newbrix(State& s, Chance chance) {
  chance.generator.reseed(chance.clock.secondssincemidnight());
  // The type is drawn before current(s) is taken, because s.kind selects the piece that is filled
  // in. A scripted generator must supply type, red, green and blue in this order.
  s.kind = scaled(chance.generator.uniform(), piecetypes) + 1;

  Piece& p = current(s);
  p.x[0] = to16(s.wellleft + 4 * s.cell);
  p.y[0] = to16(s.welltop - spawnrows(s.kind) * s.cell);
  // Each component lies in 100..254.
  p.r = to16(scaled(chance.generator.uniform(), 155) + 100);
  p.g = to16(scaled(chance.generator.uniform(), 155) + 100);
  p.b = to16(scaled(chance.generator.uniform(), 155) + 100);

  s.candx[0] = p.x[0];
  s.candy[0] = p.y[0];
  // buildshape reads s.turn, so the state is reset before the call.
  s.turn = 1;
  buildshape(s);
  applyshape(s);
}

}  // namespace morvane
