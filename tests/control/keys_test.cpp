// Formmain's keys: the moves, the turns, the drops and their scores, pause
// and new game, against the recording fake host with a scripted clock and
// generator.
#include "control/keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/formmain.h"
#include "display/layout.h"
#include "tests/control/formmaintest.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One hard drop: the score before and after it, and the rows the bar falls, from which the
// expected number of strokes is worked out.
struct DropCase {
  const char* name;
  Cell square1;  // of a vertical bar
  int score;
  int expected;
  int rows;
};

// Four rows are worth 0.5: 10.5 goes down to the even 10, but 11.5 up to the even 12. From 32766,
// twenty rows give 32768.5, which rounds to 32768 and is then held at 32767. Both keys must give
// the same result.
TEST_F(FormmainTest, HardDropAddsAnEighthPerRowRoundedHalfToEven) {
  const std::vector<DropCase> cases{
      {"already resting", {4, 16}, 10, 10, 0}, {"4 rows from 10", {4, 12}, 10, 10, 4},
      {"4 rows from 11", {4, 12}, 11, 12, 4},  {"12 rows from 0", {4, 4}, 0, 2, 12},
      {"20 rows from 0", {4, -4}, 0, 2, 20},   {"at the limit", {4, -4}, 32766, 32767, 20},
  };
  for (const DropCase& c : cases) {
    for (const int key : {vk::space, vk::processkey}) {
      // The generator deals squares while the dropped piece is a bar placed by hand, so finding
      // kind 2 afterwards proves that the next piece was spawned.
      start(2);
      place(s(), 7, 1, c.square1);
      s().score = to16(c.score);
      host.forget();
      press(key);
      EXPECT_EQ(s().score, c.expected) << c.name;
      EXPECT_EQ(s().kind, 2) << c.name << ": the next piece is current";
      // A piece is 20 strokes, five for each square. Beyond the 40 for each row fallen, the lock
      // draws the settled piece once more, so even a drop of no rows gives 20.
      EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}))
          << c.name;
      // Each row fallen is one erase and one draw of the piece, 40 strokes.
      EXPECT_EQ(host.drawing().size(), 40U * static_cast<unsigned>(c.rows) + 20U) << c.name;
      EXPECT_EQ(host.Label2, layout::scoretext(c.expected)) << c.name;
    }
  }
}

// The bar starts in rows -4..-1 and ends in 16..19, so rows fallen above the well count towards
// the bonus too.
TEST_F(FormmainTest, ABarDroppedAtOnceIntoAnEmptyWellFallsTwentyRows) {
  start(7);
  press(vk::space);
  EXPECT_EQ(s().score, 2);  // 2.5 rounds to the even 2
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
}

// Removing the row gives 1 + 10 = 11, then four rows of fall give 11.5, rounded to 12. With the
// bonus first, 1.5 would round to 2 and the total would still be 12, so only the two captions
// reveal the order.
TEST_F(FormmainTest, RowsClearedByTheDropAreScoredBeforeTheBonus) {
  start(7);
  addrow(s(), 19, {4});
  s().score = 1;
  place(s(), 7, 1, {4, 12});
  press(vk::space);
  EXPECT_THAT(scoretexts(), ElementsAre("SCORE :  11", "SCORE :  12"));
  EXPECT_EQ(s().score, 12);
}

// Unlike a tick, a soft drop that brings the piece to rest also locks it in the same call. The bar
// goes from rows 13..16 to 15..18 in two presses; the third takes it to 16..19, settles it and
// spawns the next, whose lowest square is in row -1.
TEST_F(FormmainTest, SoftDropMovesOneRowAndLocksInThePressThatBringsItToRest) {
  start(7);
  place(s(), 7, 1, {4, 13});
  press(vk::down);
  press(vk::down);
  EXPECT_EQ(lowestrow(), 18);
  EXPECT_EQ(s().blockcount, 0);
  press(vk::down);
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
  EXPECT_EQ(lowestrow(), -1);
  // A piece that already rests locks where it stands.
  addblock(s(), {4, 15});
  place(s(), 7, 1, {4, 11});
  press(vk::down);
  // Four squares of the first bar, the added block and four of the second bar. Soft drops earn
  // nothing, so the score stays 0.
  EXPECT_EQ(s().blockcount, 9);
  EXPECT_EQ(blockcells(s()).back(), (Cell{4, 14}));
  EXPECT_EQ(s().score, 0);
}

// A position and the key that must not change it; square1 is the cell of the piece's square 1,
// from which the others are laid out.
struct RefusedCase {
  const char* name;
  int kind;
  int turn;
  Cell square1;
  std::vector<Cell> blocks;
  int key;
};

// The cases stop the piece by a square other than square 1 as well: type 1 at column 8 has its
// foot in column 9, and at (4, 5) its square 3 meets the block at (3, 7). A refused move is found
// out before anything is erased, so the host sees no call.
TEST_F(FormmainTest, RefusedMovesChangeAndRedrawNothing) {
  const std::vector<RefusedCase> cases{
      {"left at column 0", 7, 1, {0, 5}, {}, vk::left},
      {"right at column 9", 1, 1, {8, 5}, {}, vk::right},
      {"left towards a block", 1, 1, {4, 5}, {{3, 7}}, vk::left},
      {"right towards a block", 7, 2, {6, 5}, {{7, 5}}, vk::right},
  };
  for (const RefusedCase& c : cases) {
    start(c.kind);
    place(s(), c.kind, c.turn, c.square1);
    for (const Cell& b : c.blocks) addblock(s(), b);
    const std::vector<Cell> before = cellsof(s());
    host.forget();
    press(c.key);
    EXPECT_THAT(cellsof(s()), ElementsAreArray(before)) << c.name;
    EXPECT_THAT(host.calls, IsEmpty()) << c.name;
  }
}

// Unlike a refused move, a turn erases the piece before its outcome is known, so it must be drawn
// again even when nothing changed. The lying bar has its square 3 at (4, 18); standing up would
// put square 4 in row 19.
TEST_F(FormmainTest, ARefusedTurnStillErasesAndRedrawsThePiece) {
  struct Case {
    int kind, turn;
    Cell square1;
  };
  // The square never turns; the lying bar standing up would reach the bottom row.
  for (const Case c : {Case{2, 1, {4, 5}}, Case{7, 2, {6, 18}}}) {
    start(c.kind);
    place(s(), c.kind, c.turn, c.square1);
    const std::vector<Cell> before = cellsof(s());
    host.forget();
    press(vk::up);
    EXPECT_EQ(s().turn, c.turn);
    EXPECT_THAT(cellsof(s()), ElementsAreArray(before));
    const std::vector<Call> fills = host.callsof(Op::fillrect);
    // Four black fills erase the squares, then four in the piece's colour draw them again.
    ASSERT_EQ(fills.size(), 8U);
    EXPECT_EQ(fills[0].colour, black);
    EXPECT_NE(fills[4].colour, black);
  }
}

TEST_F(FormmainTest, MovesAndTurnsAcceptedRedrawThePiece) {
  start(1);
  place(s(), 1, 1, {4, 5});
  press(vk::right, 1);  // the shift state is ignored
  EXPECT_EQ(cellsof(s()).front(), (Cell{5, 5}));
  press(vk::left);
  press(vk::left);
  EXPECT_EQ(cellsof(s()).front(), (Cell{3, 5}));
  press(vk::up);
  EXPECT_EQ(s().turn, 2);
  // The turn is a quarter clockwise about square 2 at (3, 6): square 1 goes from above it to its
  // right, and the foot from (4, 7) to (2, 7).
  EXPECT_THAT(cellsof(s()), ElementsAre(Cell{4, 6}, Cell{3, 6}, Cell{2, 6}, Cell{2, 7}));
}

TEST_F(FormmainTest, WhilePausedTheMovingKeysDoNothingAtAll) {
  start(7);
  place(s(), 7, 1, {4, 5});
  press(vk::p);
  EXPECT_FALSE(host.timer);
  // State is a plain value, so this is a full copy that later key presses cannot alter.
  const State before = s();
  host.forget();
  for (const int key : {vk::left, vk::right, vk::up, vk::down, vk::space, vk::processkey}) {
    press(key);
  }
  EXPECT_THAT(host.calls, IsEmpty());
  EXPECT_THAT(cellsof(s()), ElementsAreArray(cellsof(before)));
  EXPECT_EQ(s().blockcount, before.blockcount);

  press(vk::p);
  EXPECT_TRUE(host.timer);
  // A move that works again shows that the second press of P lifted the pause as well as
  // restarting the timer.
  press(vk::right);
  EXPECT_EQ(cellsof(s()).front(), (Cell{5, 5}));
}

// The hard drop first leaves a settled bar, so the blank picture shows that the new game wiped it.
// The timer must not be touched at all, or the new game would start running. Esc still ends the
// program while paused.
TEST_F(FormmainTest, NewGameWhilePausedStaysPausedWithAnEmptyWell) {
  start(7);
  press(vk::space);
  press(vk::p);
  host.forget();
  press(vk::n);
  EXPECT_FALSE(host.timer);
  EXPECT_THAT(host.callsof(Op::timerenabled), IsEmpty());
  EXPECT_EQ(host.calls.front().op, Op::repaint);
  EXPECT_EQ(host.picture, Picture(host.picture.width(), host.picture.height()));
  EXPECT_EQ(host.Label2, "SCORE :  0");
  EXPECT_EQ(s().blockcount, 0);
  EXPECT_EQ(s().score, 0);
  EXPECT_TRUE(ends([&] { press(vk::escape); }));
}

// Each code from 0 to 255 outside the game's own nine is pressed with and without a shift state.
// The timer check at the end rules out an unnoticed pause.
TEST_F(FormmainTest, EveryOtherKeyIsIgnored) {
  start(1);
  place(s(), 1, 1, {4, 5});
  const std::vector<int> game{vk::escape, vk::space, vk::left, vk::up,        vk::right,
                              vk::down,   vk::n,     vk::p,    vk::processkey};
  host.forget();
  for (int key = 0; key < 256; ++key) {
    if (std::find(game.begin(), game.end(), key) != game.end()) continue;
    press(key, 0);
    press(key, 1);
  }
  EXPECT_THAT(host.calls, IsEmpty());
  EXPECT_EQ(cellsof(s()).front(), (Cell{4, 5}));
  EXPECT_TRUE(host.timer);
}

}  // namespace
}  // namespace morvane::testing
