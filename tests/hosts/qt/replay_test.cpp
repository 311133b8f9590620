// The Qt host's batching changes no pixel: a long seeded game is played over
// the recording host, and the drawing calls of each of its handlers are
// replayed into the Qt host as one handler; after every handler the backing
// image equals the recording host's rasterised picture, at whatever
// device-pixel ratio the run sets (QT_SCALE_FACTOR): a logical pixel is ratio ×
// ratio device pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <QTest>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "control/formmain.h"
#include "control/keys.h"
#include "hosts/qt/qthost.h"
#include "hosts/qt/window.h"
#include "rules/chance.h"
#include "rules/shapes.h"
#include "rules/state.h"
#include "tests/hosts/qt/qtsupport.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

// Uniform draws from a seeded twister: the same seed, the same game.
class SeededGenerator final : public Generator {
 public:
  explicit SeededGenerator(std::uint32_t seed) : engine_(seed) {}
  void reseed(double) override {}
  double uniform() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }

 private:
  std::mt19937 engine_;
};

// The first logical pixel where the image differs from the picture, or
// (-1, -1) where none does.
QPoint firstdifference(const QImage& image, const Picture& picture, int ratio) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int dy = 0; dy < ratio; ++dy) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y * ratio + dy));
      for (int x = 0; x < picture.width(); ++x) {
        const Colour c = picture.at(x, y);
        const QRgb expected = qRgb(c.red, c.green, c.blue);
        for (int dx = 0; dx < ratio; ++dx) {
          if (row[x * ratio + dx] != expected) return QPoint(x, y);
        }
      }
    }
  }
  return QPoint(-1, -1);
}

void replay(QtHost& host, const std::vector<Call>& calls) {
  for (const Call& c : calls) {
    switch (c.op) {
      case Op::fillrect:
        host.fillrect(c.x1, c.y1, c.x2, c.y2, c.colour);
        break;
      case Op::drawline:
        host.drawline(c.x1, c.y1, c.x2, c.y2, c.colour);
        break;
      case Op::repaint:
        host.repaint();
        break;
      default:
        break;  // labels, the timer and the message draw nothing into the image
    }
  }
}

TEST(Replay, EveryHandlersPaintingLeavesThePictureOfTheRecordingHost) {
  QtHost host;
  host.timerenabled(false);  // only the replayed handlers paint
  host.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  const QImage& image = host.window().surface();
  const int ratio = static_cast<int>(std::lround(image.devicePixelRatio()));
  ASSERT_EQ(image.size(), clientsize() * ratio);

  RecordingHost recording;
  ScriptedClock clock;
  SeededGenerator generator(20261220);
  Formmain game(recording, clock, generator);
  std::mt19937 events(7);

  int handlers = 0, clears = 0, games = 1;
  bool fresh = false;  // a new game has just begun
  const Call wipe = fillrect(2500, 0, 5500, 6000, black);
  const auto run = [&](auto&& handler) {
    recording.forget();
    bool ended = false;
    try {
      handler();
    } catch (const ProgramEnded&) {
      ended = true;
    }
    host.handle([&] { replay(host, recording.calls); });
    ++handlers;
    clears += std::count(recording.calls.begin(), recording.calls.end(), wipe) > 0 ? 1 : 0;
    const QPoint at = firstdifference(image, recording.picture, ratio);
    ASSERT_EQ(at, QPoint(-1, -1)) << "pixel " << at.x() << ", " << at.y() << " after handler "
                                  << handlers << " of game " << games;
    if (ended) {
      // The game is over: the N key starts the next one where the program
      // would have ended.
      ++games;
      recording.ended = false;
      recording.forget();
      game.keydown(vk::n, 0);
      host.handle([&] { replay(host, recording.calls); });
      ASSERT_EQ(firstdifference(image, recording.picture, ratio), QPoint(-1, -1));
      fresh = true;
    }
  };

  // Random moves seldom fill a row. After each new game the bottom `rows` rows
  // are filled but for column 0 and a bar stands upright above the gap; ticks
  // then lock it there and clear the rows: a wipe of the well and a redraw of
  // every survivor.
  const auto plantclear = [&](int rows) {
    State& s = game.state();
    for (int row = wellrows - rows; row < wellrows; ++row) {
      for (int column = 1; column < wellcolumns; ++column) addblock(s, {column, row});
    }
    place(s, barkind, 1, {0, wellrows - rows - 4});
    if (!recording.timer) run([&] { game.keydown(vk::p, 0); });
    const int planted = s.blockcount;
    for (int t = 0; t < 40 && s.blockcount >= planted; ++t) run([&] { game.tick(); });
  };

  run([&] { game.load(); });
  run([&] { game.resized(); });
  plantclear(4);
  // Mostly ticks and moves, with drops, pauses and new games among them; the
  // moves slide the pieces about so that rows fill and clear.
  const int keys[] = {vk::left, vk::right, vk::up, vk::down, vk::space, vk::p, vk::n};
  const int weights[] = {50, 250, 80, 80, 60, 25, 2, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int i = 0; i < 6000; ++i) {
    const int what = pick(events);
    if (what == 0) {
      run([&] { game.resized(); });
    } else if (what == 1) {
      if (recording.timer) run([&] { game.tick(); });
    } else {
      run([&] { game.keydown(keys[what - 2], 0); });
      fresh = fresh || keys[what - 2] == vk::n;
    }
    if (::testing::Test::HasFatalFailure()) return;
    if (fresh) {
      fresh = false;
      plantclear(1 + games % 4);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // The game went through what draws: line clears (a wipe and a redraw of
  // every survivor) and game overs.
  std::printf("%d handlers replayed, %d games, %d line clears\n", handlers, games, clears);
  EXPECT_GT(handlers, 4000);
  EXPECT_GE(clears, games);
  EXPECT_GT(games, 3);
}

}  // namespace
}  // namespace morvane::testing
