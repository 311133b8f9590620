// The picture and the labels at whatever display scale the run sets
// (QT_SCALE_FACTOR, or QT_FONT_DPI with scaling on or off): cells, lines and
// the controls' borders in whole device pixels, and the texts whole.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/layout.h"
#include "display/twips.h"
#include "tests/hosts/qt/qtsupport.h"

namespace morvane::testing {
namespace {

struct Stretch {
  int start;
  int length;
  QRgb colour;
};

// The runs of one colour along a row (or a column) of the image, from..to.
std::vector<Stretch> runs(const QImage& image, bool row, int at, int from, int to) {
  std::vector<Stretch> found;
  for (int i = from; i < to; ++i) {
    const QRgb pixel = row ? image.pixel(i, at) : image.pixel(at, i);
    if (found.empty() || found.back().colour != pixel) {
      found.push_back({i, 1, pixel});
    } else {
      ++found.back().length;
    }
  }
  return found;
}

// What a display scale must come to, worked out by hand: a one-pixel line is
// the scale's whole part wide, a cell of 20 logical pixels the same number of
// device pixels everywhere.
struct Widths {
  double ratio;
  int line;
  int cell;
};
constexpr Widths pinned[] = {{1, 1, 20}, {1.25, 1, 25}, {1.5, 1, 30}, {1.75, 1, 35},
                             {2, 2, 40}, {3, 3, 60},    {4, 4, 80}};

const Widths* widthsat(double ratio) {
  for (const Widths& w : pinned) {
    if (w.ratio == ratio) return &w;
  }
  return nullptr;
}

class Scale : public ::testing::Test {
 protected:
  Scale() {
    // Only what the test draws is in the well: a tick of the live game would
    // bring its falling piece in (grey, from the scripted draws) on a slow
    // machine before the picture is taken.
    game.host.timerenabled(false);
    game.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&game.window));
  }
  // The window as painted, in device pixels, with its grid.
  QImage shot() {
    QApplication::processEvents();
    return game.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  Game game;
};

TEST_F(Scale, CellsLinesAndBordersAreWholeDevicePixelsOfOneSizeAndNoPixelIsABlend) {
  State s = newstate();
  const Tint green{120, 200, 140};
  addrow(s, 19, {3});
  addrow(s, 18, {0, 1, 2, 4, 5, 6, 7, 8, 9});
  for (int i = 1; i <= s.blockcount; ++i) test(game.host, s, i);
  const QImage image = shot();
  const Devicegrid grid{image.devicePixelRatio()};
  const Widths* widths = widthsat(image.devicePixelRatio());
  ASSERT_NE(widths, nullptr) << "no widths pinned for the ratio " << image.devicePixelRatio();
  const int line = widths->line;
  EXPECT_EQ(grid.line(), line);
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255),
             tile = qRgb(green.red, green.green, green.blue);

  // Across row 19 of the well: outline, tile, outline, ... every cell alike.
  const int cell = widths->cell;
  EXPECT_EQ(grid.at(187) - grid.at(167), cell);
  const std::vector<Stretch> across = runs(image, true, grid.at(390), grid.at(167), grid.at(368));
  std::vector<Stretch> tiles;
  for (const Stretch& run : across) {
    ASSERT_TRUE(run.colour == black || run.colour == tile)
        << "a blend at x " << run.start << ": " << std::hex << run.colour;
    if (run.colour == tile) tiles.push_back(run);
  }
  ASSERT_EQ(tiles.size(), 9u);  // one gap
  for (const Stretch& run : tiles) EXPECT_EQ(run.length, cell - line) << "tile at x " << run.start;
  // Down column 3: the one block of row 18, the gap of row 19 black.
  const std::vector<Stretch> down =
      runs(image, false, grid.at(167 + 3 * 20 + 10), grid.at(300), grid.at(400));
  ASSERT_EQ(down.size(), 3u);
  EXPECT_EQ(down[1].colour, tile);
  EXPECT_EQ(down[1].start, grid.at(360) + line);
  EXPECT_EQ(down[1].length, cell - line);

  // No pixel of the whole well and its frame is anything but these colours.
  std::set<QRgb> colours;
  for (int y = 0; y < grid.at(402) + line; ++y) {
    for (int x = grid.at(165); x < grid.at(368) + line; ++x) colours.insert(image.pixel(x, y));
  }
  EXPECT_EQ(colours, (std::set<QRgb>{black, white, tile}));

  // The well's frame: one line on the left, on the right and at the bottom.
  const std::vector<Stretch> frame =
      runs(image, true, grid.at(200), 0, grid.at(clientsize().width()) - 1);
  std::vector<Stretch> borders;
  for (const Stretch& run : frame) {
    if (run.colour == white) borders.push_back(run);
  }
  ASSERT_EQ(borders.size(), 2u);
  EXPECT_EQ(borders[0].start, grid.at(165));
  EXPECT_EQ(borders[1].start, grid.at(368));
  for (const Stretch& run : borders) EXPECT_EQ(run.length, line);
  const std::vector<Stretch> bottom = runs(image, false, grid.at(237), grid.at(395), grid.at(410));
  ASSERT_EQ(bottom.size(), 3u);
  EXPECT_EQ(bottom[1].colour, white);
  EXPECT_EQ(bottom[1].start, grid.at(402));
  EXPECT_EQ(bottom[1].length, line);

  // The help box: white inside a black border a line wide on every side.
  const std::vector<Stretch> box = runs(image, true, grid.at(404), 0, grid.at(160));
  ASSERT_EQ(box.size(), 3u);
  EXPECT_EQ(box[1].colour, white);
  EXPECT_EQ(box[1].start, grid.at(16) + line);
  EXPECT_EQ(box[1].start + box[1].length, grid.at(144));
  const std::vector<Stretch> upright = runs(image, false, grid.at(20), grid.at(310), grid.at(415));
  ASSERT_EQ(upright.size(), 3u);
  EXPECT_EQ(upright[1].start, grid.at(320) + line);
  EXPECT_EQ(upright[1].start + upright[1].length, grid.at(408));
}

// The texts fit their labels: the score at its widest, every help line.
TEST_F(Scale, TheScoreAndTheHelpTextAreWhole) {
  game.host.setcaption(Label::Label2, "SCORE :  32767");
  for (const char* name : {"Label2", "Label6"}) {
    const auto* label = game.window.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font(), label);
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (const QString& text : lines) {
      EXPECT_LE(metrics.horizontalAdvance(text), label->contentsRect().width())
          << name << ": " << text.toStdString();
    }
    EXPECT_LE(metrics.lineSpacing() * (static_cast<int>(lines.size()) - 1) + metrics.height(),
              label->contentsRect().height())
        << name;
  }
}

}  // namespace
}  // namespace morvane::testing
