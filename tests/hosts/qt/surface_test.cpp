// The drawing surface, at whatever device-pixel ratio the run sets
// (QT_SCALE_FACTOR): a logical pixel is ratio × ratio device pixels.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <cmath>

#include "tests/hosts/qt/qtsupport.h"

namespace morvane::testing {
namespace {

constexpr Colour orange = rgb(240, 150, 40);
constexpr Colour white = rgb(255, 255, 255);

// A host with no game attached, shown and exposed before a test draws. The backing image starts
// black and holds only what the test paints.
class Surface : public ::testing::Test {
 protected:
  Surface() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The cast drops any fraction, so this arithmetic fits whole ratios only: at 2, logical pixel
  // (210, 210) starts at device pixel (420, 420).
  int ratio() const { return static_cast<int>(window.image().devicePixelRatio()); }

  // The colour of logical pixel (x, y), which must be one colour throughout.
  Colour at(int x, int y) const {
    const QImage& image = window.image();
    const int r = ratio();
    const QRgb first = image.pixel(x * r, y * r);
    for (int dy = 0; dy < r; ++dy) {
      for (int dx = 0; dx < r; ++dx) {
        EXPECT_EQ(image.pixel(x * r + dx, y * r + dy), first) << "logical pixel " << x << ", " << y;
      }
    }
    return colourof(first);
  }

  // Reads through at(), so counting also checks that every logical pixel in the window is one
  // colour throughout.
  int count(Colour colour) const {
    int found = 0;
    for (int y = 0; y < window.height(); ++y) {
      for (int x = 0; x < window.width(); ++x) found += at(x, y) == colour ? 1 : 0;
    }
    return found;
  }

  QtHost host;
  // Refers to the host's own window, so host has to be declared first.
  Window& window = host.window();
};

TEST_F(Surface, BackingImageHasTheWindowsDevicePixelRatio) {
  const double expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                              ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                              : 1.0;
  EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), expected);
  EXPECT_DOUBLE_EQ(window.image().devicePixelRatio(), expected);
  EXPECT_EQ(window.image().size(), clientsize() * static_cast<int>(expected));
  EXPECT_EQ(count(black), clientsize().width() * clientsize().height());
}

TEST_F(Surface, FilledRectangleCoversBothCornersAndNothingBeyond) {
  // (3000, 3000) and (3300, 3300) twips are pixels 200 and 220; the corners
  // come in either order.
  host.fillrect(3300, 3000, 3000, 3300, orange);
  for (int y = 200; y <= 220; ++y) {
    for (int x = 200; x <= 220; ++x) ASSERT_EQ(at(x, y), orange) << x << ", " << y;
  }
  // Both corners count: 220 - 200 + 1 = 21 pixels each way. The total over the whole window shows
  // that nothing was painted outside the square.
  EXPECT_EQ(count(orange), 21 * 21);
  // Shown in the window too.
  EXPECT_EQ(colourof(window.grab().toImage().pixel(210 * ratio(), 210 * ratio())), orange);
}

TEST_F(Surface, LinesAreOnePixelWideAndCoverBothEnds) {
  struct Line {
    int x1, y1, x2, y2;
    std::vector<QPoint> ends;
    int pixels;
  };
  // At 15 twips a pixel the slanted line goes 10 pixels across and 20 down, so it has one pixel in
  // each of 21 rows. The last line has no length and still paints one pixel.
  const Line lines[] = {
      {3000, 3000, 3300, 3000, {{200, 200}, {220, 200}}, 21},
      {3300, 3300, 3300, 3000, {{220, 220}, {220, 200}}, 21},
      {3000, 3000, 3150, 3300, {{200, 200}, {210, 220}}, 21},
      {4500, 1500, 4500, 1500, {{300, 100}}, 1},
  };
  for (const Line& line : lines) {
    // Wipes the line before, so that the count covers this one alone.
    host.repaint();
    host.drawline(line.x1, line.y1, line.x2, line.y2, white);
    for (const QPoint end : line.ends) EXPECT_EQ(at(end.x(), end.y()), white);
    EXPECT_EQ(count(white), line.pixels) << line.x1 << ", " << line.y1;
  }
}

TEST_F(Surface, DrawingOutsideTheClientAreaIsClipped) {
  host.fillrect(-3000, -3000, 150, 150, orange);  // up to pixel 10
  host.fillrect(9000, 7000, 9900, 7500, orange);  // wholly outside
  host.drawline(-600, 8000, 9000, 8000, orange);
  // Only the first rectangle reaches the client area. Its corner at 150 twips is pixel 10, which
  // leaves 0..10, or 11 pixels, each way.
  EXPECT_EQ(count(orange), 11 * 11);
  EXPECT_EQ(at(10, 10), orange);
}

TEST_F(Surface, RepaintWipesEveryDrawingAndLeavesTheControls) {
  host.fillrect(3000, 3000, 3300, 3300, orange);
  host.drawline(2500, 100, 5500, 100, white);
  host.repaint();
  EXPECT_EQ(count(black), clientsize().width() * clientsize().height());
  // The backing image is all black by now, yet the grabbed window still shows the frame and the
  // help box, so those are not part of the image.
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(colourof(shown.pixel(210 * ratio(), 210 * ratio())), black);
  EXPECT_EQ(colourof(shown.pixel(165 * ratio(), 210 * ratio())), white);  // the well's frame
  EXPECT_EQ(colourof(shown.pixel(20 * ratio(), 400 * ratio())), white);   // the help box
}

// Collects the window's own paint regions.
class Painted : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    // Lets the event go on to the window, which still has to paint.
    return false;
  }
  QRegion region;
};

TEST_F(Surface, OnlyTheTouchedRectangleIsPaintedAgain) {
  Painted painted;
  // Installed after the window was exposed, so the paint that came with showing it is not
  // collected.
  window.installEventFilter(&painted);
  host.fillrect(3000, 3000, 3300, 3300, orange);
  host.drawline(2505, 5995, 2700, 5995, white);  // pixels 167..180 of row 400
  const QRegion expected = QRegion(QRect(QPoint(200, 200), QPoint(220, 220))) +
                           QRegion(QRect(QPoint(167, 400), QPoint(180, 400)));
  // Waits only until both areas have been painted. The equality below, after the remaining events,
  // then catches any surplus, such as the space between the two areas.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (painted.region & expected) == expected; }, 5000));
  QCoreApplication::processEvents();  // whatever else was asked for comes now
  EXPECT_EQ(painted.region, expected);
}

TEST_F(Surface, AHandlersPaintingIsShownAsOneRectangleWhenItReturns) {
  Painted painted;
  window.installEventFilter(&painted);
  host.batch([&] {
    host.fillrect(3000, 3000, 3300, 3300, orange);  // pixels 200..220
    host.drawline(2505, 5995, 2700, 5995, white);   // pixels 167..180 of row 400
    host.drawline(2500, 2505, 2805, 2700, white);   // a slanted line
    EXPECT_EQ(at(210, 210), orange);                // painted at once,
    QCoreApplication::processEvents();              // every update asked for so far
    EXPECT_TRUE(painted.region.isEmpty());          // shown only at the end
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, 5000));
  // The bounds of all three drawings: left 167 from both lines, top 167 from the slanted one (2505
  // / 15), right 220 from the rectangle and bottom 400 from the level line.
  EXPECT_EQ(painted.region, QRegion(QRect(QPoint(167, 167), QPoint(220, 400))));
  EXPECT_EQ(painted.region.rectCount(), 1);
}

}  // namespace
}  // namespace morvane::testing
