// The window's parts as a screen reader gets them, read through Qt's own
// accessibility interfaces, and nothing made for one while none listens.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

#include "hosts/qt/convert.h"
#include "qtsupport.h"

namespace morvane::testing {
namespace {

QAccessibleInterface* partof(QWidget& window, const char* name) {
  auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name));
  return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

qsizetype notes(QWidget& window) {
  return window.findChildren<QWidget*>(QStringLiteral("Announcer"), Qt::FindDirectChildrenOnly)
      .size();
}

TEST(Accessible, TheWindowTheWellAndTheLabelsHaveTheirRolesAndNames) {
  Game game;
  game.show();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&game.window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), qtext(layout::caption));

  QAccessibleInterface* well = partof(game.window, "Shape1");
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(well->role(), QAccessible::Graphic);
  EXPECT_EQ(well->text(QAccessible::Name), qtext(layout::wellname));
  EXPECT_EQ(well->text(QAccessible::Description), qtext(layout::welldescription));

  QTest::keyClick(&game.window, Qt::Key_N);
  for (const char* name : {"Label2", "Label6"}) {
    QAccessibleInterface* label = partof(game.window, name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->role(), QAccessible::StaticText) << name;
    EXPECT_EQ(label->text(QAccessible::Name),
              game.window.findChild<QLabel*>(QString::fromLatin1(name))->text())
        << name;
  }
  EXPECT_EQ(partof(game.window, "Label2")->text(QAccessible::Name), QStringLiteral("SCORE :  0"));
}

// What a screen reader is told, and the notifications' pruning, are read
// through the platform's bridge by the end-to-end test e2e.accessibility: Qt's
// offscreen platform cannot be made to listen.
TEST(Accessible, NothingIsMadeToBeToldWhileNoOneListens) {
  Game game;
  game.show();
  for (const auto key : {Qt::Key_P, Qt::Key_P, Qt::Key_N, Qt::Key_Space}) {
    QTest::keyClick(&game.window, key);
  }
  ASSERT_FALSE(QAccessible::isActive());
  EXPECT_EQ(notes(game.window), 0);
}

}  // namespace
}  // namespace morvane::testing
