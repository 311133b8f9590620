// The surface: the game's drawing in twips as boxes of device pixels, clipped
// to the client area, and the boxes of the shapes and labels, at the display
// scales the hosts draw at; every expected figure worked out by hand.
#include "display/surface.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace morvane {

std::ostream& operator<<(std::ostream& out, const Pixelbox& b);  // twips_test.cpp

std::ostream& operator<<(std::ostream& out, const Devicefill& f) {
  return out << f.box << " rgb(" << int{f.colour.red} << ", " << int{f.colour.green} << ", "
             << int{f.colour.blue} << ")";
}

namespace testing {
namespace {

constexpr Colour orange = rgb(240, 150, 40);

class Boxes final : public Device {
 public:
  void fill(const Pixelbox& box, Colour colour) override { filled.push_back({box, colour}); }
  std::vector<Devicefill> filled;
};

TEST(Surface, TheClientAreaInDevicePixelsAtEveryScale) {
  const struct {
    double ratio;
    int width, height;
  } cases[] = {{1, 573, 422}, {1.25, 717, 528}, {1.5, 860, 633}, {2, 1146, 844}};
  Boxes boxes;
  Surface surface(boxes);
  for (const auto& c : cases) {
    surface.scale(c.ratio);
    EXPECT_EQ(surface.width(), c.width) << c.ratio;
    EXPECT_EQ(surface.height(), c.height) << c.ratio;
  }
}

TEST(Surface, FillsAreDeviceBoxesClippedToTheClientArea) {
  const struct {
    double ratio;
    int x1, y1, x2, y2;
    std::vector<Pixelbox> boxes;
  } cases[] = {
      // Pixels 200..220, corners in either order.
      {1, 3300, 3300, 3000, 3000, {{200, 200, 220, 220}}},
      {1.5, 3000, 3000, 3300, 3300, {{300, 300, 330, 330}}},
      // The last logical pixel reaches one line into the device pixels.
      {2, 3000, 3000, 3300, 3300, {{400, 400, 441, 441}}},
      // Up to pixel 10 from far outside; past the right and bottom edges.
      {1, -3000, -3000, 150, 150, {{0, 0, 10, 10}}},
      {1.5, -3000, -3000, 150, 150, {{0, 0, 15, 15}}},
      {1, 8400, 6200, 9900, 7500, {{560, 413, 572, 421}}},
      {2, 8400, 6200, 9900, 7500, {{1120, 826, 1145, 843}}},
      // Wholly outside: nothing.
      {1, 9000, 7000, 9900, 7500, {}},
      {1.5, -900, 0, -300, 300, {}},
  };
  for (const auto& c : cases) {
    Boxes boxes;
    Surface surface(boxes, c.ratio);
    surface.fillrect(c.x1, c.y1, c.x2, c.y2, orange);
    std::vector<Devicefill> expected;
    for (const Pixelbox& b : c.boxes) expected.push_back({b, orange});
    EXPECT_EQ(boxes.filled, expected) << c.ratio << ": " << c.x1 << ", " << c.y1;
  }
}

TEST(Surface, ALevelLineIsOneBoxASlantedOneABoxAPixelAllClipped) {
  Boxes boxes;
  Surface surface(boxes, 1.5);
  surface.drawline(-600, 6000, 2505, 6000, orange);  // pixels -40..167 of row 400
  surface.drawline(0, 0, 45, 30, orange);            // (0, 0) to (3, 2)
  const std::vector<Devicefill> expected{{{0, 600, 251, 600}, orange},
                                         {{0, 0, 0, 0}, orange},
                                         {{2, 2, 2, 2}, orange},
                                         {{3, 2, 3, 2}, orange},
                                         {{5, 3, 5, 3}, orange}};
  EXPECT_EQ(boxes.filled, expected);
}

TEST(Surface, ShapesAreTheirFillAndABorderOneLineWideInsideTheClientArea) {
  const struct {
    double ratio;
    Pixelbox frame;  // the well's, logical pixels 165..368 × -1..402, clipped
    Pixelbox help;   // the help box, logical pixels 16..144 × 320..408
    int line;
  } cases[] = {
      {1, {165, 0, 368, 402}, {16, 320, 144, 408}, 1},
      {1.5, {248, 0, 552, 603}, {24, 480, 216, 612}, 1},
      {2, {330, 0, 737, 805}, {32, 640, 289, 817}, 2},
  };
  for (const auto& c : cases) {
    Boxes boxes;
    Surface surface(boxes, c.ratio);
    const auto shapes = surface.shapes();
    EXPECT_FALSE(shapes[0].fill) << "the well's frame lets the picture through";
    ASSERT_TRUE(shapes[1].fill);
    EXPECT_EQ(*shapes[1].fill, (Devicefill{c.help, layout::Shape2fill})) << c.ratio;
    const auto border = [&](const Pixelbox& b, Colour colour) {
      const int l = c.line;
      return std::vector<Devicefill>{{{b.left, b.top, b.right, b.top + l - 1}, colour},
                                     {{b.left, b.bottom - l + 1, b.right, b.bottom}, colour},
                                     {{b.left, b.top, b.left + l - 1, b.bottom}, colour},
                                     {{b.right - l + 1, b.top, b.right, b.bottom}, colour}};
    };
    EXPECT_EQ(std::vector<Devicefill>(shapes[1].border.begin(), shapes[1].border.end()),
              border(c.help, layout::Shape2border))
        << c.ratio;
    // The frame's top edge lies above the client area: cut away, it is an
    // empty box.
    std::vector<Devicefill> frame = border(c.frame, layout::Shape1border);
    frame[0].box = {c.frame.left, 0, c.frame.right, c.frame.top - 1};
    EXPECT_EQ(std::vector<Devicefill>(shapes[0].border.begin(), shapes[0].border.end()), frame)
        << c.ratio;
  }
}

TEST(Surface, ALabelsBoxIsTheDevicePixelsItsLogicalPixelsCover) {
  Boxes boxes;
  Surface surface(boxes, 1.5);
  // Label2: logical pixels 384..568 × 24..56; Label6: 24..144 × 328..408.
  EXPECT_EQ(surface.label(Label::Label2), (Pixelbox{576, 36, 853, 85}));
  EXPECT_EQ(surface.label(Label::Label6), (Pixelbox{36, 492, 217, 613}));
  surface.scale(1);
  EXPECT_EQ(surface.label(Label::Label2), (Pixelbox{384, 24, 568, 56}));
}

}  // namespace
}  // namespace testing
}  // namespace morvane
