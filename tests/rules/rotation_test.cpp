// Turning the current piece: pivots, wall shifts, and the floor and overlap
// refusals.
#include "rules/rotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/shapes.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAreArray;

// What the up key does around canturn: advance the state, restore it on refusal.
bool turnpiece(State& s) {
  const int saved = s.turn;
  // The state runs from 1 to the piece's number of turns and then wraps: with four, 3 becomes 4
  // and 4 becomes 1. It is set first because canturn is given only the state and finds the wanted
  // turn there.
  s.turn = s.turn % current(s).turns + 1;
  const bool turned = canturn(s);
  if (!turned) s.turn = saved;
  return turned;
}

int lowestrow(const State& s) {
  int lowest = -100;
  for (const Cell& c : cellsof(s)) lowest = std::max(lowest, c.row);
  return lowest;
}

// With a single state, 1 % 1 + 1 gives 1 again, so the refusal must come from canturn itself and
// not from the state number.
TEST(Canturn, TheSquareNeverTurns) {
  State s = newstate();
  place(s, 2, 1, {4, 5});
  const std::vector<Cell> before = cellsof(s);
  EXPECT_FALSE(turnpiece(s));
  EXPECT_EQ(s.turn, 1);
  EXPECT_THAT(cellsof(s), ElementsAreArray(before));
}

struct WallCase {
  const char* name;
  int kind;
  int turn;
  Cell square1;
  std::vector<Cell> after;
};

// A bar turns about its square 3. From column 9 it would cover columns 8 to 11 and is pushed back
// two cells; from column 8 it would cover 7 to 10 and is pushed back one, so both end in 6 to 9.
// The expected cells are squares 1 to 4 in order.
TEST(Canturn, PushesPiecesBackInsideTheWalls) {
  const std::vector<WallCase> cases{
      {"bar in column 9: two cells back from column 11",
       7,
       1,
       {9, 5},
       {{9, 7}, {8, 7}, {7, 7}, {6, 7}}},
      {"bar in column 8: one cell back from column 10",
       7,
       1,
       {8, 5},
       {{9, 7}, {8, 7}, {7, 7}, {6, 7}}},
      {"bar in column 0: one cell right", 7, 1, {0, 5}, {{3, 7}, {2, 7}, {1, 7}, {0, 7}}},
      {"bar in the middle turns about square 3", 7, 1, {4, 5}, {{6, 7}, {5, 7}, {4, 7}, {3, 7}}},
      {"horizontal bar back to its column", 7, 2, {6, 7}, {{4, 5}, {4, 6}, {4, 7}, {4, 8}}},
      {"type 1 in column 0", 1, 1, {0, 5}, {{2, 6}, {1, 6}, {0, 6}, {0, 7}}},
      {"type 3 with its foot in column 0", 3, 1, {1, 5}, {{2, 6}, {1, 6}, {0, 6}, {0, 5}}},
      {"type 1 state 3 at the right wall", 1, 3, {9, 7}, {{7, 6}, {8, 6}, {9, 6}, {9, 5}}},
  };
  for (const WallCase& c : cases) {
    State s = newstate();
    place(s, c.kind, c.turn, c.square1);
    ASSERT_TRUE(turnpiece(s)) << c.name;
    EXPECT_THAT(cellsof(s), ElementsAreArray(c.after)) << c.name;
    for (const Cell& cell : cellsof(s)) {
      EXPECT_GE(cell.column, 0) << c.name;
      EXPECT_LE(cell.column, 9) << c.name;
    }
  }
}

TEST(Canturn, RefusesATurnThatWouldReachTheBottomRowEvenInAnEmptyWell) {
  for (int kind : {1, 3, 4, 5, 6, 7}) {
    for (int turn = 1; turn <= turnsof(kind); ++turn) {
      // Where the turned piece would reach, from a place high in the well.
      State probe = newstate();
      place(probe, kind, turn, {4, 5});
      ASSERT_TRUE(turnpiece(probe));
      const int reach = lowestrow(probe);

      State s = newstate();
      // The probe began in row 5, so this start puts the turned piece's lowest square in row 19. A
      // lying bar reaches row 6 in the probe and is placed in row 18. An upright bar would start
      // in row 17 and hang down to row 20, so it is passed over below.
      place(s, kind, turn, {4, 5 + 19 - reach});
      if (lowestrow(s) > 19) continue;  // no such place in the well
      const State before = s;
      EXPECT_FALSE(turnpiece(s)) << "type " << kind << " state " << turn;
      EXPECT_EQ(s.turn, turn);
      EXPECT_THAT(cellsof(s), ElementsAreArray(cellsof(before)));

      // One row up, the turned piece ends in row 18, the lowest row a turn may reach.
      shift(s, 0, -1);
      EXPECT_TRUE(turnpiece(s)) << "type " << kind << " state " << turn << " a row higher";
      EXPECT_EQ(lowestrow(s), 18);
    }
  }
}

// Only the final cells count, after any push from a wall. The bar from column 9 meets the block in
// column 6 only once it has been moved to columns 6 to 9. The block at {4, 7} lies in a cell that
// the piece leaves, so it does not stop the turn.
TEST(Canturn, RefusesAnOverlapWithASettledBlock) {
  struct Case {
    const char* name;
    int kind;
    Cell square1;
    Cell block;
    bool turns;
  };
  const std::vector<Case> cases{
      {"block on the turned bar", 7, {4, 5}, {5, 7}, false},
      {"overlap only after the shift from column 11", 7, {9, 5}, {6, 7}, false},
      {"overlap only after the shift from column -1", 7, {0, 5}, {3, 7}, false},
      {"block where the unshifted bar would lie", 7, {9, 5}, {8, 3}, true},
      {"block under the turned piece", 1, {4, 5}, {4, 7}, true},
      {"block on the turned foot", 1, {4, 5}, {3, 7}, false},
  };
  for (const Case& c : cases) {
    State s = newstate();
    place(s, c.kind, 1, c.square1);
    addblock(s, c.block);
    const std::vector<Cell> before = cellsof(s);
    EXPECT_EQ(turnpiece(s), c.turns) << c.name;
    if (!c.turns) {
      EXPECT_EQ(s.turn, 1) << c.name;
      EXPECT_THAT(cellsof(s), ElementsAreArray(before)) << c.name;
    }
  }
}

TEST(Canturn, FourTurnsWithoutAShiftReturnThePieceExactly) {
  for (int kind : {1, 3, 4, 5, 6, 7}) {
    State s = newstate();
    place(s, kind, 1, {4, 6});
    const std::vector<Cell> start = cellsof(s);
    // The bar has two states, so it goes round twice; column 4 leaves room on both sides, so no
    // push spoils the return.
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(turnpiece(s)) << "type " << kind;
    EXPECT_EQ(s.turn, 1);
    EXPECT_THAT(cellsof(s), ElementsAreArray(start)) << "type " << kind;
  }
}

// Only the first turn meets the wall and moves the piece one column right. The later turns start
// from the new place, so the full circle ends in column 1, not column 0.
TEST(Canturn, AWallShiftMovesThePieceForGood) {
  State s = newstate();
  place(s, 1, 1, {0, 5});
  const std::vector<Cell> start = cellsof(s);
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(turnpiece(s));
  std::vector<Cell> moved = start;
  for (Cell& c : moved) ++c.column;
  EXPECT_THAT(cellsof(s), ElementsAreArray(moved));
}

}  // namespace
}  // namespace morvane::testing
