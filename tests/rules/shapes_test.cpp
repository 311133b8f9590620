// The shape table and the birth of pieces.
#include "rules/shapes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "rules/systemchance.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAreArray;

struct SpawnCase {
  int kind;
  std::vector<Cell> cells;
};

// CTest shows each case's value beside its name: print the type, not the bytes
// of the vector, which change from build to build.
void PrintTo(const SpawnCase& c, std::ostream* out) { *out << "type " << c.kind; }

// The instances run under the name AllTypes/Spawn, so the plain tests named Spawn below form a
// suite of their own.
class Spawn : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(Spawn, LaysOutTheTypeAboveTheWellInStateOne) {
  const SpawnCase& c = GetParam();
  State s = newstate();
  // A state left over from an earlier piece, to show that a spawn sets it back to 1.
  s.turn = 3;
  ScriptedClock clock;
  ScriptedGenerator generator;
  // The first draw picks the type and the next three the colours. The expected values fit 100 plus
  // the whole part of 155 times the draw: 0.0 gives 100, 0.5 gives 177 and 0.999 gives 254.
  generator.values = {drawfor(c.kind), 0.0, 0.5, 0.999};
  newbrix(s, {clock, generator});

  EXPECT_EQ(s.kind, c.kind);
  EXPECT_EQ(s.turn, 1);
  EXPECT_THAT(cellsof(s), ElementsAreArray(c.cells));
  const Piece& p = current(s);
  EXPECT_EQ(p.r, 100);
  EXPECT_EQ(p.g, 177);
  EXPECT_EQ(p.b, 254);
  // The generator was reseeded from the clock, once, before the draws.
  EXPECT_EQ(clock.readings, 1);
  EXPECT_EQ(generator.seeds.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, Spawn,
                         ::testing::Values(SpawnCase{1, {{4, -3}, {4, -2}, {4, -1}, {5, -1}}},
                                           SpawnCase{2, {{4, -2}, {5, -2}, {4, -1}, {5, -1}}},
                                           SpawnCase{3, {{4, -3}, {4, -2}, {4, -1}, {3, -1}}},
                                           SpawnCase{4, {{4, -3}, {4, -2}, {5, -2}, {5, -1}}},
                                           SpawnCase{5, {{4, -3}, {4, -2}, {3, -2}, {3, -1}}},
                                           SpawnCase{6, {{4, -3}, {4, -2}, {5, -2}, {3, -2}}},
                                           SpawnCase{7, {{4, -4}, {4, -3}, {4, -2}, {4, -1}}}),
                         [](const ::testing::TestParamInfo<SpawnCase>& info) {
                           return "Type" + std::to_string(info.param.kind);
                         });

TEST(Spawn, NeverChecksForRoom) {
  State s = newstate();
  // The gap moves one column with each row, row 13 having it in column 3, so the well is as
  // crowded as it can be without a full row.
  for (int row = 0; row < wellrows; ++row) addrow(s, row, {row % wellcolumns});
  addblock(s, {4, -1});  // even a block where the new piece goes
  const State before = s;
  ScriptedClock clock;
  ScriptedGenerator generator;
  generator.values = {drawfor(7)};
  newbrix(s, {clock, generator});

  EXPECT_EQ(s.kind, 7);
  EXPECT_THAT(cellsof(s), ElementsAreArray(std::vector<Cell>{{4, -4}, {4, -3}, {4, -2}, {4, -1}}));
  EXPECT_EQ(s.blockcount, before.blockcount);
}

TEST(Spawn, OverManySpawnsEveryTypeAndEveryColourValueOccurs) {
  State s = newstate();
  ScriptedClock clock;
  // The scripted clock moves on by a microsecond at each reading, so the spawns reseed with
  // different times; with a standing clock all 20000 would be the same piece.
  clock.now = 12345.678901;
  TwisterGenerator generator;
  constexpr int spawns = 20000;
  std::map<int, int> kinds;
  std::set<int> reds, greens, blues;
  for (int n = 0; n < spawns; ++n) {
    newbrix(s, {clock, generator});
    ++kinds[s.kind];
    const Piece& p = current(s);
    reds.insert(p.r);
    greens.insert(p.g);
    blues.insert(p.b);
  }
  ASSERT_EQ(kinds.size(), 7U);
  EXPECT_EQ(kinds.begin()->first, 1);
  EXPECT_EQ(kinds.rbegin()->first, 7);
  for (const auto& [kind, count] : kinds) {
    // Each type is expected about 2857 times and may be off by 400.
    EXPECT_NEAR(count, spawns / 7.0, spawns * 0.02) << "type " << kind;
  }
  for (const std::set<int>* values : {&reds, &greens, &blues}) {
    // There are 155 whole numbers from 100 to 254, so this count together with the two ends proves
    // that no value is left out.
    EXPECT_EQ(values->size(), 155U);
    EXPECT_EQ(*values->begin(), 100);
    EXPECT_EQ(*values->rbegin(), 254);
  }
}

TEST(Spawn, TheSameTimeOfDayGivesTheSamePiece) {
  ScriptedClock clock;
  // With the clock standing still both spawns read the same time; the draw taken between them
  // would make the pieces differ if the second spawn did not reseed.
  clock.step = 0;
  clock.now = 40000.25;
  TwisterGenerator generator;
  State a = newstate(), b = newstate();
  newbrix(a, {clock, generator});
  generator.uniform();  // whatever came before, the reseed decides
  newbrix(b, {clock, generator});
  EXPECT_EQ(cellsof(a), cellsof(b));
  EXPECT_EQ(current(a).r, current(b).r);
  EXPECT_EQ(current(a).g, current(b).g);
  EXPECT_EQ(current(a).b, current(b).b);
}

TEST(Buildshape, LaysOutSquaresTwoToFourFromSquareOne) {
  State s = newstate();
  s.kind = 2;
  s.turn = 1;
  s.candx[0] = 3700;
  s.candy[0] = -600;
  buildshape(s);
  // One cell is 300 units here: square 2 lies a cell to the right of square 1, square 3 a cell
  // below it, and square 4 both.
  EXPECT_EQ(s.candx, (std::array<int, 4>{3700, 4000, 3700, 4000}));
  EXPECT_EQ(s.candy, (std::array<int, 4>{-600, -600, -300, -300}));

  s.kind = 7;
  s.turn = 2;
  s.candx[0] = xof(s, 9);
  s.candy[0] = yof(s, 5);
  buildshape(s);
  // In state 2 the bar runs to the left from square 1, so a start in column 9 stays inside the
  // well.
  EXPECT_EQ(s.candx, (std::array<int, 4>{xof(s, 9), xof(s, 8), xof(s, 7), xof(s, 6)}));
  EXPECT_EQ(s.candy, (std::array<int, 4>{yof(s, 5), yof(s, 5), yof(s, 5), yof(s, 5)}));
}

// The cells of a state as a set, moved so that its top-left corner is (0, 0).
std::set<Cell> normalised(std::vector<Cell> cells) {
  // The list must not be empty, since the smallest element is read at once. The set drops the
  // numbering of the squares, so two layouts compare by their form alone: (0, 0) and (-1, 0)
  // become (1, 0) and (0, 0).
  const int left = std::min_element(cells.begin(), cells.end(), [](Cell a, Cell b) {
                     return a.column < b.column;
                   })->column;
  const int top = std::min_element(cells.begin(), cells.end(), [](Cell a, Cell b) {
                    return a.row < b.row;
                  })->row;
  std::set<Cell> set;
  for (const Cell& c : cells) set.insert({c.column - left, c.row - top});
  return set;
}

std::vector<Cell> shapecells(int kind, int turn) {
  std::vector<Cell> cells;
  for (const Offset& o : shapeof(kind, turn)) cells.push_back({o.dx, o.dy});
  return cells;
}

// Turning about square 1 gives the right form in another place, so both sides are moved to the
// corner first. Type 1 in state 1, (0, 0) (0, 1) (0, 2) (1, 2), turns to (0, 0) (-1, 0) (-2, 0)
// (-2, 1) and is moved to (2, 0) (1, 0) (0, 0) (0, 1).
TEST(ShapeTable, EachStateIsThePreviousTurnedAQuarterClockwise) {
  for (int kind : {1, 3, 4, 5, 6}) {
    ASSERT_EQ(turnsof(kind), 4);
    for (int turn = 1; turn <= 4; ++turn) {
      // On screen, with y downwards, a quarter turn clockwise takes (x, y) to (-y, x).
      std::vector<Cell> turned;
      for (const Cell& c : shapecells(kind, turn)) turned.push_back({-c.row, c.column});
      // State 4 is followed by state 1, so the four steps close the circle.
      const int next = turn % 4 + 1;
      EXPECT_EQ(normalised(turned), normalised(shapecells(kind, next)))
          << "type " << kind << " state " << turn << " to " << next;
    }
  }
}

TEST(ShapeTable, EveryStateIsFourDistinctSquaresWithSquareOneAtTheOrigin) {
  const std::vector<int> turns{4, 1, 4, 4, 4, 4, 2};
  for (int kind = 1; kind <= 7; ++kind) {
    EXPECT_EQ(turnsof(kind), turns[entry(kind)]);
    for (int turn = 1; turn <= turnsof(kind); ++turn) {
      const std::vector<Cell> cells = shapecells(kind, turn);
      EXPECT_EQ(cells[0], (Cell{0, 0}));
      EXPECT_EQ(std::set<Cell>(cells.begin(), cells.end()).size(), 4U);
    }
  }
  // The bar has only two states and is left out of the quarter turn test, so its upright and lying
  // forms are spelled out here.
  EXPECT_EQ(normalised(shapecells(7, 1)), normalised({{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(normalised(shapecells(7, 2)), normalised({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

}  // namespace
}  // namespace morvane::testing
