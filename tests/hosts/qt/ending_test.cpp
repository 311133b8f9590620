// The ways the program ends, each in a child process of its own (a death test
// runs this binary afresh): Esc, closing the window, and the "GAME OVER"
// message once dismissed. Each must end with status 0 and nothing after it.
#include <gtest/gtest.h>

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
        game.window.show();
        QTest::keyClick(&game.window, Qt::Key_Escape);
        std::_Exit(carriedon);
      },
      ExitedWithCode(0), "");
}

TEST(EndingDeathTest, EscEndsAPausedGameToo) {
  EXPECT_EXIT(
      {
        Game game;
        game.window.show();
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
        game.window.show();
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

// Ends the child if a tick reaches the game while a box is open.
void forbidtickswhileopen(QtHost& host) {
  QObject::connect(&host, &QtHost::tick, [] {
    if (QApplication::activeModalWidget() != nullptr) std::_Exit(tickwhileopen);
  });
}

// A hard drop that ends the game opens the box inside the key press, while
// Timer1 goes on firing.
TEST(EndingDeathTest, GameOverByAKeyHoldsTicksBackAndEndsWithStatusZeroOnceDismissed) {
  EXPECT_EXIT(
      {
        Game game;
        game.window.show();
        forbidtickswhileopen(game.host);
        const int* firings = countmodalfirings(game.window);
        const auto held = [&] { return *firings >= 3; };
        dismisswhen(held, [&](QMessageBox& box) {
          if (box.text() != qtext(layout::gameover)) std::_Exit(nobox);
          if (*firings < 3) std::_Exit(notheld);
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
        game.window.show();
        forbidtickswhileopen(game.host);
        const int* firings = countmodalfirings(game.window);
        const auto held = [&] { return *firings >= 2; };
        dismisswhen(held, [&](QMessageBox& box) {
          if (box.text() != qtext(layout::gameover)) std::_Exit(nobox);
        });
        restonthetop(game.state());
        QTest::qWait(20000);
        std::_Exit(timedout);
      },
      ExitedWithCode(0), "");
}

}  // namespace
}  // namespace morvane::testing
