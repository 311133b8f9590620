// Helpers shared by the tests of every layer, over the rules alone: a scripted
// clock and generator, and a way to build positions in the state by column and
// row.
#pragma once

#include <compare>
#include <deque>
#include <ostream>
#include <vector>

#include "rules/chance.h"
#include "rules/state.h"

namespace morvane::testing {

// Returns `now`, then advances it by `step`; counts its readings.
class ScriptedClock final : public Clock {
 public:
  double secondssincemidnight() override {
    ++readings;
    const double t = now;
    now += step;
    return t;
  }
  double now = 0;
  double step = 1e-6;
  int readings = 0;
};

// Hands out `values` in order, then `fallback`; records the seeds it gets.
class ScriptedGenerator final : public Generator {
 public:
  void reseed(double seconds) override { seeds.push_back(seconds); }
  double uniform() override {
    if (values.empty()) return fallback;
    const double u = values.front();
    values.pop_front();
    return u;
  }
  std::deque<double> values;
  double fallback = 0.5;
  std::vector<double> seeds;
};

// The draw that makes a spawn choose type `kind`.
constexpr double drawfor(int kind) { return (kind - 0.5) / piecetypes; }

// A colour as the state holds it, components 0..255.
struct Tint {
  int red;
  int green;
  int blue;
};

struct Cell {
  int column;
  int row;
  friend auto operator<=>(const Cell&, const Cell&) = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& cell);

// A state as a new game leaves it before its first spawn.
State newstate();

int xof(const State& s, int column);
int yof(const State& s, int row);
int columnof(const State& s, int x);
int rowof(const State& s, int y);

// Makes the current piece a `kind` in state `turn` with square 1 at the cell.
void place(State& s, int kind, int turn, Cell square1, Tint colour = {180, 120, 220});
// Moves the current piece by whole cells.
void shift(State& s, int columns, int rows);
// The cells of the current piece, squares 1..4.
std::vector<Cell> cellsof(const State& s);
// The cells of blocks 1..blockcount.
std::vector<Cell> blockcells(const State& s);

// Appends a settled block.
void addblock(State& s, Cell cell, Tint colour = {120, 200, 140});
// Appends a row of settled blocks in every column but those listed.
void addrow(State& s, int row, std::vector<int> gaps = {});

}  // namespace morvane::testing
