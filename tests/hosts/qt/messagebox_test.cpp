/*
 * Checks the host's message box from inside its own modal loop. Since messagebox returns only once
 * the box is closed, each test first arms dismisswhen, whose polling timer finds the open box,
 * runs the test's expectations on it and presses OK. The first test looks at the box itself, the
 * second at a running game behind it, which must stand still while the box is open and go on after
 * it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <string>

#include "display/layout.h"
#include "hosts/qt/convert.h"
#include "hosts/qt/qthost.h"
#include "rules/state.h"
#include "tests/hosts/qt/qtsupport.h"

namespace morvane::testing {
namespace {

TEST(MessageBox, IsModalTitledMorvaneWithTheTextOneOkButtonAndNoIcon) {
  QtHost host;
  host.window().show();
  // Shows that the inspection ran; without it the test would pass even if no box had opened.
  bool seen = false;
  dismisswhen({}, [&](QMessageBox& box) {
    seen = true;
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.windowTitle(), qtext(layout::messagetitle));
    EXPECT_EQ(box.text(), qtext(layout::gameover));
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_TRUE(box.iconPixmap().isNull());
    // Leaves only the lambda when it fails, so front() is not called on an empty list and
    // dismisswhen still closes the box.
    ASSERT_EQ(box.buttons().size(), 1);
    EXPECT_EQ(box.standardButton(box.buttons().front()), QMessageBox::Ok);
    EXPECT_TRUE(box.buttons().front()->icon().isNull());
  });
  host.messagebox(std::string(layout::gameover));
  EXPECT_TRUE(seen);
}

TEST(MessageBox, NoTickOrKeyReachesTheGameWhileOpenAndThePieceFallsOnAfterwards) {
  Game game;
  game.window.show();
  // The first piece has come into the well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return current(game.state()).y[0] >= 0; }, 5000));

  int ticks = 0, keys = 0;
  QObject::connect(&game.host, &QtHost::tick, [&] {
    if (QApplication::activeModalWidget() != nullptr) ++ticks;
  });
  QObject::connect(&game.host, &QtHost::keydown, [&](int, int) { ++keys; });
  const int* firings = countmodalfirings(game.window);

  // A copy, not a reference: the live state is compared with it while the box is open.
  const State before = game.state();
  const auto held = [&] { return *firings >= 3; };  // Timer1 went on while the box was open
  dismisswhen(held, [&](QMessageBox&) {
    // Sent to the window itself, past Qt's blocking of input to it.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Space, Qt::Key_P}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&game.window, &press);
    }
    // Tested again because dismisswhen stops waiting after 10 s, whether or not held was
    // satisfied.
    EXPECT_GE(*firings, 3) << "Timer1 fired while the box was open";
    EXPECT_EQ(current(game.state()).x, current(before).x);
    EXPECT_EQ(current(game.state()).y, current(before).y);
    EXPECT_EQ(game.state().blockcount, before.blockcount);
    EXPECT_TRUE(game.host.timerenabled());
  });
  game.host.messagebox(std::string(layout::gameover));
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(keys, 0);

  const int y = current(game.state()).y[0];
  EXPECT_TRUE(QTest::qWaitFor([&] { return current(game.state()).y[0] > y; }, 5000));
}

}  // namespace
}  // namespace morvane::testing
