/*
 * Builds game states for the tests and reads them back in whole cells, converting to and from the
 * state's own units through wellleft, welltop and cell. A test starts from newstate, sets a piece
 * with place and settles blocks with addblock or addrow, then reads the outcome with cellsof and
 * blockcells. Blocks keep the order in which they were added, and tests rely on it.
 */
#include "tests/support/fixtures.h"

#include <algorithm>

#include "rules/shapes.h"
#include "rules/start.h"

namespace morvane::testing {

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "(" << cell.column << ", " << cell.row << ")";
}

State newstate() {
  State s;
  startvalues(s);
  return s;
}

int xof(const State& s, int column) { return s.wellleft + column * s.cell; }
int yof(const State& s, int row) { return s.welltop + row * s.cell; }
int columnof(const State& s, int x) { return (x - s.wellleft) / s.cell; }
int rowof(const State& s, int y) {
  const int offset = y - s.welltop;
  // Rounds down, where plain division would put an offset of -1 in row 0. With a cell of 300, -1
  // and -300 both give row -1, and -301 gives -2.
  return offset >= 0 ? offset / s.cell : -((-offset + s.cell - 1) / s.cell);
}

void place(State& s, int kind, int turn, Cell square1, Tint colour) {
  s.kind = kind;
  s.turn = turn;
  s.candx[0] = xof(s, square1.column);
  s.candy[0] = yof(s, square1.row);
  // The kind, the turn and square 1 must be set by now, since buildshape works out squares 2 to 4
  // from them; applyshape then gives the result to the current piece.
  buildshape(s);
  applyshape(s);
  Piece& p = current(s);
  p.r = to16(colour.red);
  p.g = to16(colour.green);
  p.b = to16(colour.blue);
}

void shift(State& s, int columns, int rows) {
  Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) {
    p.x[i] = to16(p.x[i] + columns * s.cell);
    p.y[i] = to16(p.y[i] + rows * s.cell);
  }
}

std::vector<Cell> cellsof(const State& s) {
  const Piece& p = current(s);
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < squares; ++i)
    cells.push_back({columnof(s, p.x[i]), rowof(s, p.y[i])});
  return cells;
}

std::vector<Cell> blockcells(const State& s) {
  std::vector<Cell> cells;
  for (std::size_t j = 0; j < blocksinuse(s); ++j) {
    cells.push_back({columnof(s, s.blocks[j].x), rowof(s, s.blocks[j].y)});
  }
  return cells;
}

void addblock(State& s, Cell cell, Tint colour) {
  // The free slot is the one after the blocks in use, so blockcount goes up only after the write.
  s.blocks[blocksinuse(s)] =
      Block{to16(xof(s, cell.column)), to16(yof(s, cell.row)), true,
            to16(colour.red),          to16(colour.green),     to16(colour.blue)};
  ++s.blockcount;
}

void addrow(State& s, int row, std::vector<int> gaps) {
  for (int column = 0; column < wellcolumns; ++column) {
    if (std::find(gaps.begin(), gaps.end(), column) == gaps.end()) addblock(s, {column, row});
  }
}

}  // namespace morvane::testing
