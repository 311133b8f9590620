// Line clearing and the scoring rules.
#include "rules/lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/scoring.h"
#include "tests/rules/screenlog.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAreArray;

struct ClearCase {
  const char* name;
  std::vector<int> fullrows;
  std::vector<Cell> others;  // appended after the full rows, in this order
  std::vector<Cell> after;   // the survivors, in list order
  int points;
};

// A survivor falls one row for each cleared row below it. With 16 and 18 cleared, the block in row
// 17 ends in 18, the one in 15 ends in 17, and the one in 19 stays.
TEST(Control2, RemovesFullRowsAndDropsWhatLayAbove) {
  const std::vector<ClearCase> cases{
      {"rows 18 and 19 at once",
       {18, 19},
       {{0, 17}, {3, 5}, {9, 17}},
       {{0, 19}, {3, 7}, {9, 19}},
       20},
      {"rows 16 and 18 but not 17",
       {16, 18},
       {{2, 17}, {3, 15}, {4, 19}},
       {{2, 18}, {3, 17}, {4, 19}},
       20},
      {"one row in the middle", {10}, {{1, 11}, {1, 9}, {8, 3}}, {{1, 11}, {1, 10}, {8, 4}}, 10},
      {"four rows", {16, 17, 18, 19}, {{5, 15}, {5, 14}}, {{5, 19}, {5, 18}}, 40},
      {"the top row is never examined",
       {},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
       0},
  };
  for (const ClearCase& c : cases) {
    State s = newstate();
    // A score other than zero shows that the points are added to it: two rows make 7 into 27.
    s.score = 7;
    for (int row : c.fullrows) addrow(s, row);
    // Red and blue record where the block began, so {3, 5} gets 13 and 35 and is still known after
    // it has dropped to row 7.
    for (const Cell& cell : c.others) addblock(s, cell, {10 + cell.column, 20, 30 + cell.row});
    LoggingScreen screen;
    control2(s, screen);

    EXPECT_EQ(s.blockcount, static_cast<int>(c.others.size())) << c.name;
    EXPECT_THAT(blockcells(s), ElementsAreArray(c.after)) << c.name;
    EXPECT_EQ(s.score, 7 + c.points) << c.name;
    // The full rows went into the list first and removal keeps the order, so block j must be
    // others[j].
    for (std::size_t j = 0; j < blocksinuse(s); ++j) {
      const Block& b = s.blocks[j];
      EXPECT_TRUE(b.live) << c.name;
      // The colour travels with the block.
      EXPECT_EQ(b.r, 10 + c.others[j].column) << c.name;
      EXPECT_EQ(b.b, 30 + c.others[j].row) << c.name;
    }
  }
}

TEST(Control2, ARowOfNineIsLeftAloneAndNothingIsDrawn) {
  State s = newstate();
  addrow(s, 19, {6});
  // This block sits over the gap of row 19, so all ten columns are covered but no single row is
  // full.
  addblock(s, {6, 18});
  const State before = s;
  LoggingScreen screen;
  control2(s, screen);
  EXPECT_THAT(blockcells(s), ElementsAreArray(blockcells(before)));
  EXPECT_EQ(s.score, 0);
  EXPECT_TRUE(screen.log.empty());
}

TEST(Control2, ShowsTheScoreWipesTheWellOnceAndDrawsEverySurvivorOnce) {
  State s = newstate();
  addblock(s, {0, 12});
  addrow(s, 13);
  addblock(s, {9, 14});
  addrow(s, 15, {2});
  addblock(s, {2, 11});
  LoggingScreen screen;
  control2(s, screen);

  std::vector<std::string> expected{"showscore", "wipe"};
  // Of 22 blocks the full row 13 takes ten out: one each from rows 12, 14 and 11 and nine from row
  // 15 remain.
  expected.insert(expected.end(), 12, "test");
  EXPECT_THAT(screen.names(), ElementsAreArray(expected));
  EXPECT_EQ(screen.log[0].score, 10);
  std::vector<Cell> drawn;
  for (std::size_t e = 2; e < screen.log.size(); ++e) drawn.push_back(screen.log[e].cells[0]);
  EXPECT_THAT(drawn, ElementsAreArray(blockcells(s)));
  EXPECT_EQ(blockcells(s).front(), (Cell{0, 13}));
  EXPECT_EQ(blockcells(s).back(), (Cell{2, 12}));
}

TEST(Scoring, RowPointsStopAtTheLimit) {
  State s = newstate();
  // Two rows would bring 32755 to 32775, past the limit of 32767, so the sum has to be capped
  // before showscore is called.
  s.score = 32755;
  addrow(s, 18);
  addrow(s, 19);
  LoggingScreen screen;
  control2(s, screen);
  EXPECT_EQ(s.score, scoremax);
  EXPECT_EQ(screen.log[0].score, scoremax);

  addpoints(s, 40);
  EXPECT_EQ(s.score, scoremax);
}

TEST(Scoring, DropBonusIsRoundedHalfToEvenAndStopsAtTheLimit) {
  struct Case {
    int score;
    int rows;
    int expected;
  };
  // The whole sum is rounded, not the bonus alone. Four rows are worth half a point, so 10.5 goes
  // to 10 but 11.5 to 12; from 32765, twenty rows give 32767.5, which the limit holds at 32767.
  const std::vector<Case> cases{
      {10, 4, 10},       {11, 4, 12},        {0, 12, 2},         {0, 20, 2},
      {0, 0, 0},         {5, 3, 5},          {5, 5, 6},          {0, 28, 4},
      {32766, 4, 32766}, {32767, 20, 32767}, {32765, 20, 32767}, {32760, 60, 32767},
  };
  for (const Case& c : cases) {
    State s = newstate();
    s.score = to16(c.score);
    float dropbonus = 0;
    for (int n = 0; n < c.rows; ++n) dropbonus += bonusperrow;
    adddropbonus(s, dropbonus);
    EXPECT_EQ(s.score, c.expected) << c.score << " + " << c.rows << " rows";
  }
}

}  // namespace
}  // namespace morvane::testing
