// The window's fixed values. Every host and every other test takes them from
// display/layout.h; here alone they are held against what the player must see,
// so that a value changed there fails by name.
#include "display/layout.h"

#include <gtest/gtest.h>

#include "display/twips.h"

namespace morvane::testing {
namespace {

TEST(Layout, TheWindowsFixedValues) {
  EXPECT_EQ(topixels(layout::clientwidth), 573);
  EXPECT_EQ(topixels(layout::clientheight), 422);
  EXPECT_EQ(layout::caption, "モルヴェイン");
  EXPECT_EQ(layout::messagetitle, "Morvane");
  EXPECT_EQ(layout::gameover, "GAME OVER");
  EXPECT_EQ(layout::Timer1interval, 250);

  EXPECT_EQ(layout::Shape1border, rgb(255, 255, 255));
  EXPECT_EQ(layout::Shape2fill, rgb(255, 255, 255));
  EXPECT_EQ(layout::Shape2border, rgb(0, 0, 0));
  EXPECT_EQ(layout::Label6text, rgb(0, 0, 0));
  EXPECT_EQ(layout::Label2text, rgb(0, 255, 255));
  EXPECT_EQ(layout::Label2font, "ＭＳ Ｐゴシック");
  EXPECT_EQ(layout::Label2points, 18);
  EXPECT_EQ(layout::Label6points, 9);

  EXPECT_EQ(layout::Label2designtext, "SCORE : 0");
  EXPECT_EQ(layout::helptext,
            "移動:カーソルキー\r\n下まで落とす:SPACE\r\n新規ゲーム:N\r\nポーズ:P\r\n終了:ESC");
}

}  // namespace
}  // namespace morvane::testing
