#include "rules/rotation.h"

#include "rules/shapes.h"

namespace morvane {
namespace {

// Where square 1 moves, in cells, when a piece enters a rotation state.
Offset pivotshift(int kind, int newturn) {
  if (kind == barkind) return newturn == 1 ? Offset{-2, -2} : Offset{2, 2};
  switch (newturn) {
    case 1:
      return {1, -1};
    case 2:
      return {1, 1};
    case 3:
      return {-1, 1};
    default:
      return {-1, -1};
  }
}

}  // namespace

bool canturn(State& s) {
  if (s.kind == squarekind) return false;

  const Piece& p = current(s);
  const Offset shift = pivotshift(s.kind, s.turn);
  s.candx[0] = p.x[0] + shift.dx * s.cell;
  s.candy[0] = p.y[0] + shift.dy * s.cell;
  buildshape(s);

  // Each square is examined once, against the candidates as they stand; a
  // shift moves the whole candidate piece.
  const int right = s.wellleft + wellcolumns * s.cell;
  for (std::size_t i = 0; i < squares; ++i) {
    if (s.candx[i] < s.wellleft) {
      s.candx[0] += s.cell;
      buildshape(s);
    }
    if (s.candx[i] + s.cell == s.wellleft + (wellcolumns + 2) * s.cell) {
      s.candx[0] -= 2 * s.cell;
      buildshape(s);
    } else if (s.candx[i] + s.cell > right) {
      s.candx[0] -= s.cell;
      buildshape(s);
    }
    if (s.candy[i] + s.cell >= s.welltop + wellrows * s.cell) return false;
  }

  for (std::size_t j = 0; j < blocksinuse(s); ++j) {
    for (std::size_t i = 0; i < squares; ++i) {
      if (s.blocks[j].x == s.candx[i] && s.candy[i] == s.blocks[j].y) return false;
    }
  }

  applyshape(s);
  return true;
}

}  // namespace morvane
