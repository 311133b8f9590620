/*
 * Opens the game-over message box over a shown host window and checks it from within the box's own
 * modal loop. The inspection is queued before the box opens, and the seen flag proves afterwards
 * that it ran.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <string>

#include "display/layout.h"
#include "hosts/qt/convert.h"
#include "hosts/qt/qthost.h"
#include "tests/hosts/qt/qtsupport.h"

namespace morvane::testing {
namespace {

TEST(MessageBox, IsModalTitledMorvaneWithTheTextOneOkButtonAndNoIcon) {
  QtHost host;
  host.window().show();
  bool seen = false;
  dismisswhen({}, [&](QMessageBox& box) {
    seen = true;
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.windowTitle(), qtext(layout::messagetitle));
    EXPECT_EQ(box.text(), qtext(layout::gameover));
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_TRUE(box.iconPixmap().isNull());
    // Stops the inspection here unless there is exactly one button, so front() below has an
    // element.
    ASSERT_EQ(box.buttons().size(), 1);
    EXPECT_EQ(box.standardButton(box.buttons().front()), QMessageBox::Ok);
    EXPECT_TRUE(box.buttons().front()->icon().isNull());
  });
  host.messagebox(std::string(layout::gameover));
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace morvane::testing
