// Formmain's life: load, resize, tick, rescale, game over and the end, against
// the recording fake host with a scripted clock and generator.
#include "control/formmain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/keys.h"
#include "display/layout.h"
#include "tests/control/formmaintest.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// start(4) makes the generator draw type 4, so the first piece's kind is known. The host must see
// the repaint first and a caption last: the window is repainted before the piece is drawn, not
// over it.
TEST_F(FormmainTest, LoadStartsAGameAndSetsTheHelpText) {
  host.timer = false;  // whatever the timer, the game leaves it
  start(4);
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.front().op, Op::repaint);
  EXPECT_EQ(host.calls.back().op, Op::setcaption);
  EXPECT_EQ(host.Label6, layout::helptext);
  EXPECT_EQ(host.Label2, layout::Label2designtext);
  EXPECT_THAT(host.callsof(Op::timerenabled), IsEmpty());
  EXPECT_FALSE(host.timer);

  EXPECT_EQ(s().blockcount, 0);
  EXPECT_EQ(s().score, 0);
  EXPECT_EQ(s().kind, 4);
  std::vector<int> turns;
  for (const Piece& p : s().pieces) turns.push_back(p.turns);
  // One entry for each type from 1 to 7: the square has a single state, the bar two and the others
  // four.
  EXPECT_THAT(turns, ElementsAre(4, 1, 4, 4, 4, 4, 2));
  // The piece was drawn, above the well: nothing shows.
  EXPECT_EQ(host.drawing().size(), 20U);
  EXPECT_EQ(host.picture, Picture(host.picture.width(), host.picture.height()));
}

// resized() sets the flag that resize() reads back and leaves the drawing to the next tick, so it
// makes no host call of its own.
TEST_F(FormmainTest, ResizeOnlyMarksTheWell) {
  start();
  host.forget();
  form.resized();
  EXPECT_TRUE(form.resize());
  EXPECT_THAT(host.calls, IsEmpty());
}

// A tick moves the piece down one row and clears the resize flag. Type 6 starts with its lowest
// square in row -2, the others in row -1, so it needs a second tick to reach row 0.
TEST_F(FormmainTest, TheFirstPieceShowsItsLowestSquareInRowZeroAfterTheFirstTick) {
  for (int kind = 1; kind <= 7; ++kind) {
    start(kind);
    form.resized();
    form.tick();
    EXPECT_FALSE(form.resize());
    const int ticks = kind == 6 ? 2 : 1;
    if (ticks == 2) {
      EXPECT_EQ(lowestrow(), -1) << "type " << kind;
      form.tick();
    }
    EXPECT_EQ(lowestrow(), 0) << "type " << kind;
  }
}

// A tick that moves the piece down does not lock it, even when it comes to rest; the next tick
// does. In between, the player can still slide or turn it. Here the bar falls from rows 15..18 to
// 16..19, goes left to column 3, and turns about its square 3 at (3, 18), which lifts it off the
// floor again.
TEST_F(FormmainTest, APieceLocksOnlyAtTheTickAfterItComesToRestAndMovesMeanwhile) {
  start(7);
  place(s(), 7, 1, {4, 15});
  form.tick();  // now resting on the floor, rows 16..19
  EXPECT_EQ(s().blockcount, 0);
  press(vk::left);
  press(vk::up);
  EXPECT_THAT(cellsof(s()), ElementsAre(Cell{5, 18}, Cell{4, 18}, Cell{3, 18}, Cell{2, 18}));
  form.tick();  // the turned bar falls into row 19
  EXPECT_EQ(s().blockcount, 0);
  // The bar can fall no further, so this tick settles its squares in the order 1 to 4 and spawns
  // the next bar, still unmoved in rows -4..-1.
  form.tick();
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{5, 19}, Cell{4, 19}, Cell{3, 19}, Cell{2, 19}));
  EXPECT_THAT(cellsof(s()), ElementsAre(Cell{4, -4}, Cell{4, -3}, Cell{4, -2}, Cell{4, -1}));
}

// The blocks are written straight into the state, so only a repaint can draw them, in block order
// and ahead of the piece. Column 9 starts at 2500 + 9 * 300 = 5200 twips, row 19 at 19 * 300 =
// 5700.
TEST_F(FormmainTest, ATickRepaintsEverySettledBlockAfterAResizeOnly) {
  start(7);
  addblock(s(), {0, 19}, {101, 102, 103});
  addblock(s(), {9, 19}, {111, 112, 113});
  form.resized();
  host.forget();
  form.tick();
  const std::vector<Call> drawn = host.callsof(Op::fillrect);
  ASSERT_GE(drawn.size(), 2U);
  EXPECT_EQ(drawn[0], fillrect(2500, 5700, 2800, 6000, rgb(101, 102, 103)));
  EXPECT_EQ(drawn[1], fillrect(5200, 5700, 5500, 6000, rgb(111, 112, 113)));

  // The first tick used up the resize flag, so this one must fill nothing in either block's
  // colour.
  host.forget();
  form.tick();
  for (const Call& call : host.callsof(Op::fillrect)) {
    EXPECT_NE(call.colour, rgb(101, 102, 103));
    EXPECT_NE(call.colour, rgb(111, 112, 113));
  }
}

// The page's canvases, made anew at another scale, hold nothing: the settled
// blocks and the piece are drawn at once, and again at the next tick.
TEST_F(FormmainTest, ARescaleDrawsEverySettledBlockAndThePieceAtOnce) {
  start(7);
  addblock(s(), {0, 19}, {101, 102, 103});
  addblock(s(), {9, 19}, {111, 112, 113});
  place(s(), 7, 1, {4, 10});
  host.forget();
  // A blank picture plays the new canvas: whatever colour is found below was put there by
  // rescaled() itself.
  host.picture = Picture(host.picture.width(), host.picture.height());
  form.rescaled();
  // The flag stays set, which is what makes the next tick repaint the blocks once more.
  EXPECT_TRUE(form.resize());
  const std::vector<Call> drawn = host.callsof(Op::fillrect);
  ASSERT_GE(drawn.size(), 2U);
  EXPECT_EQ(drawn[0], fillrect(2500, 5700, 2800, 6000, rgb(101, 102, 103)));
  EXPECT_EQ(drawn[1], fillrect(5200, 5700, 5500, 6000, rgb(111, 112, 113)));
  // The sample point lies 5 pixels inside each 20-pixel square, away from its edges.
  for (const Cell& cell : cellsof(s())) {
    EXPECT_NE(host.picture.at(topixels(s().wellleft + cell.column * s().cell) + 5,
                              topixels(s().welltop + cell.row * s().cell) + 5),
              black)
        << cell;
  }
}

// A new game sets blockcount to 0 but does not clear the array, so a rule that scans past
// blockcount would meet blocks of the old game.
TEST_F(FormmainTest, ANewGameForgetsTheOldBlocksInEveryRule) {
  start(7);
  addrow(s(), 19, {4});
  addblock(s(), {3, 10});
  addblock(s(), {4, 14});
  addblock(s(), {2, 13});
  press(vk::n);
  EXPECT_EQ(s().blocks[0].y, 5700);  // the entries stay as stale data

  place(s(), 7, 1, {4, 10});
  press(vk::down);  // the old (4, 14) would hold it
  EXPECT_EQ(cellsof(s()).front(), (Cell{4, 11}));
  press(vk::left);  // the old (3, 10) would block it
  EXPECT_EQ(cellsof(s()).front(), (Cell{3, 11}));
  press(vk::up);  // lying in row 13, columns 5..2: the old (2, 13) would refuse it
  EXPECT_EQ(s().turn, 2);
  place(s(), 7, 1, {4, 15});
  // The bar falls one row, to rows 16..19, and the bonus of 0.125 rounds to 0. A score above 0
  // would mean that a row was removed.
  press(vk::space);  // with the old row of nine it would have made a row
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
  EXPECT_EQ(s().score, 0);
}

// The bar stands in rows -3..0 on the block in row 1, so it locks with three squares above the
// well, and that ends the game. Whichever of the four events locks it, the message comes before
// the end, and the bonus and the next piece are skipped.
TEST_F(FormmainTest, GameOverShowsTheMessageThenEndsAndNothingRunsAfter) {
  struct Case {
    const char* name;
    int key;  // 0: a tick
  };
  for (const Case c : {Case{"tick", 0}, Case{"soft drop", vk::down}, Case{"hard drop", vk::space},
                       Case{"input-method drop", vk::processkey}}) {
    start(7);
    addblock(s(), {4, 1});
    place(s(), 7, 1, {4, -3});
    s().score = 5;
    int shown = 0;
    host.onmessage = [&](const std::string& text) {
      EXPECT_EQ(text, layout::gameover);
      ++shown;
    };
    host.forget();
    // A spawn reads the clock, so an unchanged count of readings shows that no piece followed.
    const int spawns = clock.readings;
    // The end of the program arrives as a ProgramEnded exception, which leaves the form's code at
    // once; ends() catches it, and the next case loads a fresh game on the same form.
    EXPECT_TRUE(ends([&] { c.key == 0 ? form.tick() : press(c.key); })) << c.name;
    EXPECT_EQ(shown, 1) << c.name;
    ASSERT_GE(host.calls.size(), 2U) << c.name;
    EXPECT_EQ(host.calls[host.calls.size() - 2].op, Op::messagebox) << c.name;
    EXPECT_EQ(host.calls.back().op, Op::endprogram) << c.name;
    EXPECT_EQ(clock.readings, spawns) << c.name << ": no next piece";
    EXPECT_EQ(s().score, 5) << c.name << ": no bonus";
    EXPECT_THAT(scoretexts(), IsEmpty()) << c.name;
    // The handler holds a reference to this pass's shown, so it must go before that variable does.
    host.onmessage = nullptr;
  }
}

// The end must be the only call: no message box comes first, and Esc works with a shift state of 1
// too.
TEST_F(FormmainTest, EscAndUnloadEndTheProgramAtOnce) {
  start();
  host.forget();
  EXPECT_TRUE(ends([&] { press(vk::escape, 1); }));
  EXPECT_THAT(host.calls, ElementsAre(call(Op::endprogram)));
  host.forget();
  EXPECT_TRUE(ends([&] { form.unload(); }));
  EXPECT_THAT(host.calls, ElementsAre(call(Op::endprogram)));
}

TEST_F(FormmainTest, TheScoreLabelShowsASignPositionAfterEveryUpdate) {
  EXPECT_EQ(host.Label2, layout::Label2designtext);
  start(7);
  EXPECT_EQ(host.Label2, layout::Label2designtext);
  press(vk::n);
  EXPECT_EQ(host.Label2, "SCORE :  0");

  // The bar already rests in rows 16..19 and fills the gap in column 4, so a single tick locks it,
  // removes row 19 and adds 10 points.
  addrow(s(), 19, {4});
  s().score = 110;
  place(s(), 7, 1, {4, 16});
  form.tick();
  EXPECT_EQ(host.Label2, "SCORE :  120");

  addrow(s(), 19, {4});
  // 32760 + 10 = 32770 does not fit the 16-bit score, which stops at scoremax.
  s().score = 32760;
  place(s(), 7, 1, {4, 16});
  form.tick();
  EXPECT_EQ(host.Label2, "SCORE :  32767");
  EXPECT_EQ(s().score, 32767);
}

}  // namespace
}  // namespace morvane::testing
