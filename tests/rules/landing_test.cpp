// When a piece rests and locks, the end of the game, and the side checks.
#include "rules/landing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "tests/rules/screenlog.h"

namespace morvane {

std::ostream& operator<<(std::ostream& out, Landing landing) {
  static constexpr const char* names[] = {"falling", "locked", "gameover"};
  return out << names[static_cast<int>(landing)];
}

namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct SideCase {
  const char* name;
  int kind;
  int turn;
  Cell square1;
  std::vector<Cell> blocks;
  bool left, right;  // atleftwall || blockedleft, atrightwall || blockedright
  bool wallleft, wallright;
};

TEST(SideChecks, AnswerForWallsAndNeighbouringBlocks) {
  const std::vector<SideCase> cases{
      {"free in the middle", 7, 1, {4, 5}, {}, false, false, false, false},
      {"bar at column 0", 7, 1, {0, 5}, {}, true, false, true, false},
      {"bar at column 9", 7, 1, {9, 5}, {}, false, true, false, true},
      {"foot of type 1 at column 9", 1, 1, {8, 5}, {}, false, true, false, true},
      {"horizontal bar across the well", 7, 2, {9, 3}, {}, false, true, false, true},
      {"block beside one square on the left", 7, 1, {4, 5}, {{3, 8}}, true, false, false, false},
      {"block beside the foot on the right", 1, 1, {4, 5}, {{6, 7}}, false, true, false, false},
      {"blocks a cell away block nothing",
       7,
       1,
       {4, 5},
       {{2, 6}, {6, 6}},
       false,
       false,
       false,
       false},
      {"block diagonal blocks nothing", 7, 1, {4, 5}, {{3, 9}, {5, 4}}, false, false, false, false},
      {"above the well too", 7, 1, {4, -4}, {{3, -1}}, true, false, false, false},
  };
  for (const SideCase& c : cases) {
    State s = newstate();
    place(s, c.kind, c.turn, c.square1);
    for (const Cell& b : c.blocks) addblock(s, b);
    EXPECT_EQ(atleftwall(s), c.wallleft) << c.name;
    EXPECT_EQ(atrightwall(s), c.wallright) << c.name;
    EXPECT_EQ(atleftwall(s) || blockedleft(s), c.left) << c.name;
    EXPECT_EQ(atrightwall(s) || blockedright(s), c.right) << c.name;
  }
}

TEST(SideChecks, SeeNoBlocksBeforeTheFirstLock) {
  State s = newstate();
  place(s, 7, 1, {4, 5});
  // Stale entries beyond blockcount, right beside the piece, are not blocks.
  addblock(s, {3, 5});
  addblock(s, {5, 6});
  s.blockcount = 0;
  EXPECT_FALSE(blockedleft(s));
  EXPECT_FALSE(blockedright(s));
}

class ControlTest : public ::testing::Test {
 protected:
  Landing control() { return Control(s, screen, {clock, generator}); }

  State s = newstate();
  LoggingScreen screen;
  SpawnLoggingClock clock{screen};
  ScriptedGenerator generator;
};

TEST_F(ControlTest, APieceInTheAirIsNotTouched) {
  place(s, 1, 1, {4, 10});
  addblock(s, {5, 14});  // one row too low to support the foot
  addblock(s, {3, 13});  // beside, not under
  const State before = s;
  EXPECT_EQ(control(), Landing::falling);
  EXPECT_THAT(cellsof(s), ElementsAreArray(cellsof(before)));
  EXPECT_EQ(s.blockcount, before.blockcount);
  EXPECT_TRUE(screen.log.empty());
}

TEST_F(ControlTest, LockOnTheFloorAppendsTheSquaresInOrderDrawsClearsThenSpawns) {
  addrow(s, 19, {4});
  addblock(s, {0, 18});
  place(s, 7, 1, {4, 16});
  generator.values = {drawfor(2)};

  ASSERT_EQ(control(), Landing::locked);

  ASSERT_THAT(screen.names(),
              ElementsAre("display", "showscore", "wipe", "test", "test", "test", "test", "spawn"));
  // Drawn once all four squares, 1 first, had joined the list.
  const Logged& drawn = screen.log[0];
  EXPECT_EQ(drawn.blockcount, 14);
  EXPECT_THAT(drawn.cells, ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
  EXPECT_EQ(screen.log[1].score, 10);
  // The survivors in list order, already lowered: the old block, then squares 1..3.
  EXPECT_THAT(screen.log[3].cells, ElementsAre(Cell{0, 19}));
  EXPECT_THAT(screen.log[4].cells, ElementsAre(Cell{4, 17}));
  EXPECT_THAT(screen.log[6].cells, ElementsAre(Cell{4, 19}));
  // Spawned after the clear: the new piece is current, above the well.
  EXPECT_EQ(s.kind, 2);
  EXPECT_THAT(blockcells(s), ElementsAre(Cell{0, 19}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
  EXPECT_EQ(s.score, 10);
}

TEST_F(ControlTest, EmptyWellBarLocksInRowsSixteenToNineteen) {
  place(s, 7, 1, {4, 15});
  EXPECT_EQ(control(), Landing::falling);
  shift(s, 0, 1);
  ASSERT_EQ(control(), Landing::locked);
  EXPECT_THAT(blockcells(s), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
  EXPECT_THAT(screen.names(), ElementsAre("display", "spawn"));
}

TEST_F(ControlTest, TheFloorLockSkipsTheTopRowTest) {
  // Not a shape of the game: square 1 in row 0 and square 4 on the floor, with
  // a block under square 1. The floor test comes first and ends nothing.
  place(s, 7, 1, {4, 16});
  current(s).y[0] = to16(yof(s, 0));
  addblock(s, {4, 1});
  ASSERT_EQ(control(), Landing::locked);
  EXPECT_THAT(screen.names(), ElementsAre("display", "spawn"));
  EXPECT_EQ(s.blockcount, 5);
}

TEST_F(ControlTest, ASquareRestingOnABlockLocksThePieceWhateverTheOthersOverhang) {
  place(s, 6, 1, {4, 10});  // squares (4,10) (4,11) (5,11) (3,11)
  addblock(s, {5, 12});     // under square 3 only
  ASSERT_EQ(control(), Landing::locked);
  EXPECT_THAT(blockcells(s),
              ElementsAre(Cell{5, 12}, Cell{4, 10}, Cell{4, 11}, Cell{5, 11}, Cell{3, 11}));
}

struct EndCase {
  const char* name;
  int kind;
  Cell square1;
  Cell support;
  bool ends;
  int appended;  // squares that joined the list before the end was found
};

TEST_F(ControlTest, RestingOnABlockWithASquareInTheTopRowEndsTheGame) {
  const std::vector<EndCase> cases{
      {"bar on a block in row 1", 7, {4, -3}, {4, 1}, true, 3},
      {"piece on a block in row 2, squares in rows -1..1", 1, {4, -1}, {4, 2}, true, 1},
      {"piece on a block in row 1, squares in rows -2..0", 1, {4, -2}, {5, 1}, true, 2},
      {"piece on a block in row 4, top square in row 1", 1, {4, 1}, {4, 4}, false, 4},
  };
  for (const EndCase& c : cases) {
    s = newstate();
    screen.log.clear();
    addblock(s, c.support);
    place(s, c.kind, 1, c.square1);
    EXPECT_EQ(control(), c.ends ? Landing::gameover : Landing::locked) << c.name;
    EXPECT_EQ(s.blockcount, 1 + c.appended) << c.name;
    if (c.ends) {
      // Nothing after the end is found: no drawing, no clearing, no spawn.
      EXPECT_THAT(screen.names(), IsEmpty()) << c.name;
    } else {
      EXPECT_THAT(screen.names(), ElementsAre("display", "spawn")) << c.name;
    }
  }
}

}  // namespace
}  // namespace testing
}  // namespace morvane
