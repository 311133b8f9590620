// The ways the program ends, each in a child process of its own (a death test
// runs this binary afresh): Esc, closing the window, and the "GAME OVER"
// message once dismissed. Each must end with status 0 and nothing after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTest>
#include <cstdlib>

#include "display/layout.h"
#include "hosts/qt/convert.h"
#include "tests/hosts/qt/qtsupport.h"

namespace morvane::testing {
namespace {

using ::testing::ExitedWithCode;

// Statuses by which a child tells what went wrong.
enum Failure { carriedon = 1, tickwhileopen = 2, notheld = 3, nobox = 4, timedout = 5 };

TEST(EndingDeathTest, EscEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        Game game;
        game.show();
        QTest::keyClick(&game.window, Qt::Key_Escape);
        std::_Exit(carriedon);
      },
      ExitedWithCode(0), "");
}

TEST(EndingDeathTest, EscEndsAPausedGameToo) {
  EXPECT_EXIT(
      {
        Game game;
        game.show();
        QTest::keyClick(&game.window, Qt::Key_P);
        if (game.host.timerenabled()) std::_Exit(carriedon);
        QTest::keyClick(&game.window, Qt::Key_Escape);
        std::_Exit(carriedon);
      },
      ExitedWithCode(0), "");
}

TEST(EndingDeathTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        Game game;
        game.show();
        game.window.close();
        std::_Exit(carriedon);
      },
      ExitedWithCode(0), "");
}

// A square piece in rows 0 and 1 on two blocks: its lock is in the top row.
void restonthetop(State& s) {
  place(s, 2, 1, {4, 0});
  addblock(s, {4, 2});
  addblock(s, {5, 2});
}

// Ends the child if a tick or a key changed the game while a box was open.
void forbidchangeswhileopen(const Game& game) {
  if (game.watch.changed != 0) std::_Exit(tickwhileopen);
}

// Inside the box's loop: sends keys to the window itself, past Qt's blocking
// of input to it; the host hands them on, and ends the child where it did not.
void presswhileopen(Game& game) {
  const int before = game.watch.keys;
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Space, Qt::Key_P}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&game.window, &press);
  }
  if (game.watch.keys != before + 4) std::_Exit(notheld);
}

// A hard drop that ends the game opens the box inside the key press, while
// Timer1 goes on firing and keys reach the window: the host hands them on, and
// none of them changes the game.
TEST(EndingDeathTest, GameOverByAKeyHoldsTicksBackAndEndsWithStatusZeroOnceDismissed) {
  EXPECT_EXIT(
      {
        Game game;
        game.show();
        const int* firings = countmodalfirings(game.window);
        const auto held = [&] { return *firings >= 3; };
        dismisswhen(held, [&](QMessageBox& box) {
          if (box.text() != qtext(layout::gameover)) std::_Exit(nobox);
          if (*firings < 3 || game.watch.ticks < 1) std::_Exit(notheld);
          presswhileopen(game);
          forbidchangeswhileopen(game);
        });
        restonthetop(game.state());
        QTest::keyClick(&game.window, Qt::Key_Space);
        std::_Exit(carriedon);
      },
      ExitedWithCode(0), "");
}

// The lock of a tick opens the box inside the tick.
TEST(EndingDeathTest, GameOverByATickEndsWithStatusZeroOnceDismissed) {
  EXPECT_EXIT(
      {
        Game game;
        game.show();
        const int* firings = countmodalfirings(game.window);
        const auto held = [&] { return *firings >= 2; };
        dismisswhen(held, [&](QMessageBox& box) {
          if (box.text() != qtext(layout::gameover)) std::_Exit(nobox);
          forbidchangeswhileopen(game);
        });
        restonthetop(game.state());
        QTest::qWait(20000);
        std::_Exit(timedout);
      },
      ExitedWithCode(0), "");
}

}  // namespace
}  // namespace morvane::testing
