// Formmain's life and keys, against the recording fake host with a scripted
// clock and generator.
#include "control/formmain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "control/keys.h"
#include "display/layout.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class FormmainTest : public ::testing::Test {
 protected:
  // Starts a game whose pieces are all of type `kind`.
  void start(int kind = 7) {
    generator.values.clear();
    generator.fallback = drawfor(kind);
    form.load();
  }

  void press(int keycode, int shift = 0) { form.keydown(keycode, shift); }

  // Runs `event` and says whether it ended the program.
  template <typename Event>
  bool ends(Event&& event) {
    try {
      event();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }

  int lowestrow() const {
    int lowest = -100;
    for (const Cell& c : cellsof(s())) lowest = std::max(lowest, c.row);
    return lowest;
  }

  State& s() { return form.state(); }
  const State& s() const { return form.state(); }

  std::vector<std::string> scoretexts() const {
    std::vector<std::string> texts;
    for (const Call& call : host.callsof(Op::setcaption)) {
      if (call.label == Label::Label2) texts.push_back(call.text);
    }
    return texts;
  }

  RecordingHost host;
  ScriptedClock clock;
  ScriptedGenerator generator;
  Formmain form{host, clock, generator};
};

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
  EXPECT_THAT(turns, ElementsAre(4, 1, 4, 4, 4, 4, 2));
  // The piece was drawn, above the well: nothing shows.
  EXPECT_EQ(host.drawing().size(), 20U);
  EXPECT_EQ(host.picture, Picture(host.picture.width(), host.picture.height()));
}

TEST_F(FormmainTest, ResizeOnlyMarksTheWell) {
  start();
  host.forget();
  form.resized();
  EXPECT_TRUE(form.resize());
  EXPECT_THAT(host.calls, IsEmpty());
}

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
  form.tick();
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{5, 19}, Cell{4, 19}, Cell{3, 19}, Cell{2, 19}));
  EXPECT_THAT(cellsof(s()), ElementsAre(Cell{4, -4}, Cell{4, -3}, Cell{4, -2}, Cell{4, -1}));
}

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
  host.picture = Picture(host.picture.width(), host.picture.height());
  form.rescaled();
  EXPECT_TRUE(form.resize());
  const std::vector<Call> drawn = host.callsof(Op::fillrect);
  ASSERT_GE(drawn.size(), 2U);
  EXPECT_EQ(drawn[0], fillrect(2500, 5700, 2800, 6000, rgb(101, 102, 103)));
  EXPECT_EQ(drawn[1], fillrect(5200, 5700, 5500, 6000, rgb(111, 112, 113)));
  for (const Cell& cell : cellsof(s())) {
    EXPECT_NE(host.picture.at(topixels(s().wellleft + cell.column * s().cell) + 5,
                              topixels(s().welltop + cell.row * s().cell) + 5),
              black)
        << cell;
  }
}

struct DropCase {
  const char* name;
  Cell square1;  // of a vertical bar
  int score;
  int expected;
  int rows;
};

TEST_F(FormmainTest, HardDropAddsAnEighthPerRowRoundedHalfToEven) {
  const std::vector<DropCase> cases{
      {"already resting", {4, 16}, 10, 10, 0}, {"4 rows from 10", {4, 12}, 10, 10, 4},
      {"4 rows from 11", {4, 12}, 11, 12, 4},  {"12 rows from 0", {4, 4}, 0, 2, 12},
      {"20 rows from 0", {4, -4}, 0, 2, 20},   {"at the limit", {4, -4}, 32766, 32767, 20},
  };
  for (const DropCase& c : cases) {
    for (const int key : {vk::space, vk::processkey}) {
      start(2);
      place(s(), 7, 1, c.square1);
      s().score = to16(c.score);
      host.forget();
      press(key);
      EXPECT_EQ(s().score, c.expected) << c.name;
      EXPECT_EQ(s().kind, 2) << c.name << ": the next piece is current";
      EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}))
          << c.name;
      // Each row fallen is one erase and one draw of the piece, 40 strokes.
      EXPECT_EQ(host.drawing().size(), 40U * static_cast<unsigned>(c.rows) + 20U) << c.name;
      EXPECT_EQ(host.Label2, layout::scoretext(c.expected)) << c.name;
    }
  }
}

TEST_F(FormmainTest, ABarDroppedAtOnceIntoAnEmptyWellFallsTwentyRows) {
  start(7);
  press(vk::space);
  EXPECT_EQ(s().score, 2);  // 2.5 rounds to the even 2
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
}

TEST_F(FormmainTest, RowsClearedByTheDropAreScoredBeforeTheBonus) {
  start(7);
  addrow(s(), 19, {4});
  s().score = 1;
  place(s(), 7, 1, {4, 12});
  press(vk::space);
  EXPECT_THAT(scoretexts(), ElementsAre("SCORE :  11", "SCORE :  12"));
  EXPECT_EQ(s().score, 12);
}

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
  EXPECT_EQ(s().blockcount, 9);
  EXPECT_EQ(blockcells(s()).back(), (Cell{4, 14}));
  EXPECT_EQ(s().score, 0);
}

struct RefusedCase {
  const char* name;
  int kind;
  int turn;
  Cell square1;
  std::vector<Cell> blocks;
  int key;
};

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
  EXPECT_THAT(cellsof(s()), ElementsAre(Cell{4, 6}, Cell{3, 6}, Cell{2, 6}, Cell{2, 7}));
}

TEST_F(FormmainTest, WhilePausedTheMovingKeysDoNothingAtAll) {
  start(7);
  place(s(), 7, 1, {4, 5});
  press(vk::p);
  EXPECT_FALSE(host.timer);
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
  press(vk::right);
  EXPECT_EQ(cellsof(s()).front(), (Cell{5, 5}));
}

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
  press(vk::space);  // with the old row of nine it would have made a row
  EXPECT_THAT(blockcells(s()), ElementsAre(Cell{4, 16}, Cell{4, 17}, Cell{4, 18}, Cell{4, 19}));
  EXPECT_EQ(s().score, 0);
}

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
    const int spawns = clock.readings;
    EXPECT_TRUE(ends([&] { c.key == 0 ? form.tick() : press(c.key); })) << c.name;
    EXPECT_EQ(shown, 1) << c.name;
    ASSERT_GE(host.calls.size(), 2U) << c.name;
    EXPECT_EQ(host.calls[host.calls.size() - 2].op, Op::messagebox) << c.name;
    EXPECT_EQ(host.calls.back().op, Op::endprogram) << c.name;
    EXPECT_EQ(clock.readings, spawns) << c.name << ": no next piece";
    EXPECT_EQ(s().score, 5) << c.name << ": no bonus";
    EXPECT_THAT(scoretexts(), IsEmpty()) << c.name;
    host.onmessage = nullptr;
  }
}

TEST_F(FormmainTest, EscAndUnloadEndTheProgramAtOnce) {
  start();
  host.forget();
  EXPECT_TRUE(ends([&] { press(vk::escape, 1); }));
  EXPECT_THAT(host.calls, ElementsAre(call(Op::endprogram)));
  host.forget();
  EXPECT_TRUE(ends([&] { form.unload(); }));
  EXPECT_THAT(host.calls, ElementsAre(call(Op::endprogram)));
}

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

TEST_F(FormmainTest, TheScoreLabelShowsASignPositionAfterEveryUpdate) {
  EXPECT_EQ(host.Label2, layout::Label2designtext);
  start(7);
  EXPECT_EQ(host.Label2, layout::Label2designtext);
  press(vk::n);
  EXPECT_EQ(host.Label2, "SCORE :  0");

  addrow(s(), 19, {4});
  s().score = 110;
  place(s(), 7, 1, {4, 16});
  form.tick();
  EXPECT_EQ(host.Label2, "SCORE :  120");

  addrow(s(), 19, {4});
  s().score = 32760;
  place(s(), 7, 1, {4, 16});
  form.tick();
  EXPECT_EQ(host.Label2, "SCORE :  32767");
  EXPECT_EQ(s().score, 32767);
}

}  // namespace
}  // namespace morvane::testing
