// Twips to logical pixels, and logical pixels to device pixels on the grid
// snapped to a display scale; every expected figure worked out by hand.
#include "display/twips.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "display/layout.h"

namespace morvane {

std::ostream& operator<<(std::ostream& out, const Pixelbox& b) {
  return out << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}

namespace testing {
namespace {

TEST(Twips, ToPixelsRoundsToTheNearestPixelOnBothSidesOfZero) {
  // A pixel is 15 twips: 7 twips are under half a pixel, 8 over it.
  const struct {
    int twips;
    int pixels;
  } cases[] = {{0, 0},      {7, 0},      {8, 1},      {15, 1},     {22, 1},    {23, 2},
               {-7, 0},     {-8, -1},    {-10, -1},   {-15, -1},   {-22, -1},  {-23, -2},
               {2500, 167}, {5500, 367}, {6050, 403}, {8595, 573}, {6330, 422}};
  for (const auto& c : cases) EXPECT_EQ(topixels(c.twips), c.pixels) << c.twips << " twips";
}

TEST(Twips, FontPointsArePixelsAt96DotsPerInch) {
  EXPECT_EQ(pointpixels(9), 12);
  EXPECT_EQ(pointpixels(18), 24);
}

TEST(Twips, SpanCoversBothPointsInEitherOrder) {
  const struct {
    int x1, y1, x2, y2;
    Pixelbox pixels;
  } cases[] = {
      {3000, 3000, 3300, 3300, {200, 200, 220, 220}},
      {3300, 3300, 3000, 3000, {200, 200, 220, 220}},
      {3300, 3000, 3000, 3300, {200, 200, 220, 220}},
      {2500, 0, 5500, 6000, {167, 0, 367, 400}},
      {4500, 1500, 4500, 1500, {300, 100, 300, 100}},
      {-600, -3000, 150, 150, {-40, -200, 10, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(span(c.x1, c.y1, c.x2, c.y2), c.pixels)
        << c.x1 << ", " << c.y1 << " .. " << c.x2 << ", " << c.y2;
  }
}

TEST(Twips, AControlCoversItsPixelsBorderIncluded) {
  const struct {
    const char* name;
    layout::Rect twips;
    Pixelbox pixels;
  } cases[] = {
      {"Shape1", layout::Shape1, {165, -1, 368, 402}},
      {"Shape2", layout::Shape2, {16, 320, 144, 408}},
      {"Label6", layout::Label6, {24, 328, 144, 408}},
      {"Label2", layout::Label2, {384, 24, 568, 56}},
  };
  for (const auto& c : cases) EXPECT_EQ(layout::pixels(c.twips), c.pixels) << c.name;
}

// Logical pixel p starts at device pixel round(p · ratio), halves up; a line is
// the ratio's whole part wide.
TEST(Twips, TheDeviceGridAtEveryScale) {
  const int logical[] = {-1, 0, 1, 20, 165, 167, 402};
  const struct {
    double ratio;
    int line;
    int cell;
    int at[7];       // of the logical pixels above
    Pixelbox frame;  // of the well's frame, logical pixels {165, -1, 368, 402}
  } cases[] = {
      {1, 1, 20, {-1, 0, 1, 20, 165, 167, 402}, {165, -1, 368, 402}},
      {1.25, 1, 25, {-1, 0, 1, 25, 206, 209, 503}, {206, -1, 460, 503}},
      {1.5, 1, 30, {-1, 0, 2, 30, 248, 251, 603}, {248, -1, 552, 603}},
      {1.75, 1, 35, {-2, 0, 2, 35, 289, 292, 704}, {289, -2, 644, 704}},
      {2, 2, 40, {-2, 0, 2, 40, 330, 334, 804}, {330, -2, 737, 805}},
      {3, 3, 60, {-3, 0, 3, 60, 495, 501, 1206}, {495, -3, 1106, 1208}},
  };
  for (const auto& c : cases) {
    const Devicegrid grid{c.ratio};
    EXPECT_EQ(grid.line(), c.line) << c.ratio;
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(grid.at(logical[i]), c.at[i]) << c.ratio << ": " << logical[i];
    }
    EXPECT_EQ(grid.box({165, -1, 368, 402}), c.frame) << c.ratio;
    // Every cell of the well the same device pixels wherever it lies.
    for (int x = 167; x < 367; x += 20) {
      EXPECT_EQ(grid.at(x + 20) - grid.at(x), c.cell) << c.ratio << ": cell at " << x;
    }
  }
}

// What logical pixels cover of the device pixels, and back: what a host shows
// again of a box it painted.
TEST(Twips, CoverAndReachBetweenLogicalAndDevicePixels) {
  const struct {
    double ratio;
    Pixelbox logical, cover;
    Pixelbox device, reach;
  } cases[] = {
      {1, {3, 4, 10, 10}, {3, 4, 10, 10}, {3, 4, 10, 10}, {3, 4, 10, 10}},
      {1.5, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}, {1, 1, 1, 1}},
      {1.5, {0, 0, 10, 2}, {0, 0, 16, 4}, {0, 0, 2, 15}, {0, 0, 1, 10}},
      {1.25, {3, 3, 4, 4}, {4, 4, 5, 5}, {4, 4, 4, 4}, {3, 3, 3, 3}},
      {2, {10, 10, 11, 11}, {20, 20, 23, 23}, {20, 20, 23, 22}, {10, 10, 11, 11}},
  };
  for (const auto& c : cases) {
    const Devicegrid grid{c.ratio};
    EXPECT_EQ(grid.cover(c.logical), c.cover) << c.ratio << ": " << c.logical;
    EXPECT_EQ(grid.reach(c.device), c.reach) << c.ratio << ": " << c.device;
  }
}

TEST(Twips, ALevelOrUprightLineIsOneBoxAnyOtherABoxAPixel) {
  std::vector<Pixelbox> boxes;
  const auto add = [&](const Pixelbox& b) { boxes.push_back(b); };
  lineboxes(2505, 6000, 120, 6000, add);  // level, right to left
  lineboxes(600, 75, 600, 300, add);      // upright
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (Pixelbox{8, 400, 167, 400}));
  EXPECT_EQ(boxes[1], (Pixelbox{40, 5, 40, 20}));

  boxes.clear();
  lineboxes(0, 0, 45, 30, add);  // (0, 0) to (3, 2)
  const std::vector<Pixelbox> pixels{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 2, 3, 2}};
  EXPECT_EQ(boxes, pixels);
}

}  // namespace
}  // namespace testing
}  // namespace morvane
