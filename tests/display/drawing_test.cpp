// Block drawing over the host: strokes, erasing and clipping.
#include "display/drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

using ::testing::ElementsAreArray;

std::vector<Call> strokes(int x, int y, Colour colour) {
  return {fillrect(x, y, x + 300, y + 300, colour), drawline(x, y, x + 300, y, black),
          drawline(x, y, x, y + 300, black), drawline(x, y + 300, x + 300, y + 300, black),
          drawline(x + 300, y, x + 300, y + 300, black)};
}

TEST(Drawing, EachSquareIsAFillThenTopLeftBottomAndRightEdges) {
  State s = newstate();
  place(s, 4, 2, {6, 8}, {101, 150, 254});
  addblock(s, {0, 19}, {130, 131, 132});
  RecordingHost host;

  display(host, s);
  clear(host, s);
  test(host, s, 1);

  std::vector<Call> expected;
  for (const Colour colour : {rgb(101, 150, 254), black}) {
    for (const Cell& c : cellsof(s)) {
      const std::vector<Call> square = strokes(xof(s, c.column), yof(s, c.row), colour);
      expected.insert(expected.end(), square.begin(), square.end());
    }
  }
  const std::vector<Call> block = strokes(2500, 5700, rgb(130, 131, 132));
  expected.insert(expected.end(), block.begin(), block.end());
  EXPECT_THAT(host.calls, ElementsAreArray(expected));
}

TEST(Drawing, FillOutlinesOneSquareInTheGivenColour) {
  State s = newstate();
  place(s, 7, 2, {9, 3});
  RecordingHost host;
  fill(host, s, 0, 0, 0, 3);
  const std::vector<Call> square = strokes(xof(s, 7), yof(s, 3), black);
  EXPECT_THAT(host.calls, ElementsAreArray(square.begin() + 1, square.end()));
  // The colour is the one given: every line of the outline carries it.
  host.forget();
  fill(host, s, 10, 20, 30, 3);
  ASSERT_EQ(host.calls.size(), 4U);
  for (const Call& line : host.calls) EXPECT_EQ(line.colour, rgb(10, 20, 30));
}

TEST(Drawing, ASquareIsAColouredTileInsideABlackOutline) {
  State s = newstate();
  place(s, 2, 1, {0, 0}, {200, 100, 150});
  RecordingHost host;
  display(host, s);
  // Column 0 starts at 2500 twips, pixel 167; row 0 at pixel 0; a cell is 20 pixels.
  const Colour colour = rgb(200, 100, 150);
  EXPECT_EQ(host.picture.at(168, 1), colour);
  EXPECT_EQ(host.picture.at(186, 19), colour);
  EXPECT_EQ(host.picture.at(167, 10), black);  // left edge
  EXPECT_EQ(host.picture.at(187, 10), black);  // the line shared with the square beside it
  EXPECT_EQ(host.picture.at(188, 10), colour);
  EXPECT_EQ(host.picture.at(177, 20), black);  // the line shared with the square below
  EXPECT_EQ(host.picture.at(177, 40), black);
  EXPECT_EQ(host.picture.at(177, 41), black);  // below the piece
}

TEST(Drawing, ASquareReachesTheHostAsFiveBoxesOfPixels) {
  State s = newstate();
  addblock(s, {0, 19}, {130, 131, 132});
  RecordingHost host;
  test(host, s, 1);
  // Column 0 at pixel 167, row 19 at pixel 380: a tile of 21 × 21 pixels, then
  // its edges one pixel wide.
  const Colour colour = rgb(130, 131, 132);
  const std::vector<Devicefill> expected{{{167, 380, 187, 400}, colour},
                                         {{167, 380, 187, 380}, black},
                                         {{167, 380, 167, 400}, black},
                                         {{167, 400, 187, 400}, black},
                                         {{187, 380, 187, 400}, black}};
  EXPECT_EQ(host.boxes, expected);
}

TEST(Drawing, ClearAfterDisplayLeavesThePictureAsItWas) {
  State s = newstate();
  addrow(s, 19, {3, 4});
  addblock(s, {6, 18});  // right beside some of the pieces below
  RecordingHost host;
  for (int i = 1; i <= s.blockcount; ++i) test(host, s, i);
  const Picture before = host.picture;

  for (int kind = 1; kind <= 7; ++kind) {
    place(s, kind, 1, {4, 16}, {110 + kind, 250, 100});
    display(host, s);
    EXPECT_NE(host.picture, before);
    clear(host, s);
    EXPECT_EQ(host.picture, before) << "type " << kind;
  }
}

TEST(Drawing, SquaresAboveTheWellAreClippedAway) {
  State s = newstate();
  RecordingHost host;
  place(s, 7, 1, {4, -4});
  display(host, s);
  EXPECT_EQ(host.picture, Picture(host.picture.width(), host.picture.height()));
  EXPECT_EQ(host.drawing().size(), 20U);  // drawn all the same

  // One row lower, the bottom square comes into view and only it.
  clear(host, s);
  shift(s, 0, 1);
  display(host, s);
  const Colour colour = rgb(current(s).r, current(s).g, current(s).b);
  int shown = 0;
  for (int py = 0; py < host.picture.height(); ++py) {
    for (int px = 0; px < host.picture.width(); ++px) {
      if (host.picture.at(px, py) == colour) {
        ++shown;
        EXPECT_LT(py, 20);
      }
    }
  }
  EXPECT_EQ(shown, 19 * 19);
}

TEST(Drawing, TheWellWipeCoversTheWellOnly) {
  State s = newstate();
  RecordingHost host;
  wipewell(host, s);
  EXPECT_THAT(host.calls, ElementsAreArray({fillrect(2500, 0, 5500, 6000, black)}));
}

}  // namespace
}  // namespace morvane::testing
