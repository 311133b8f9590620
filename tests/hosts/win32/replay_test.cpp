// The Win32 host draws what the game asks, pixel for pixel: a long seeded game
// is played over the recording host, and the drawing calls of each of its
// handlers are replayed into the Win32 host; after every handler the backing
// bitmap equals the recording host's picture, a logical pixel ratio × ratio
// device pixels at the whole display scale the run sets (MORVANE_TEST_DPI,
// 96 or 192). The Qt host is held to the same picture, so the two draw the
// well alike.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "control/formmain.h"
#include "control/keys.h"
#include "hosts/win32/win32host.h"
#include "rules/chance.h"
#include "rules/shapes.h"
#include "rules/state.h"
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

// The first logical pixel where the bitmap differs from the picture, as
// "x, y", or empty where none does.
std::string firstdifference(const Win32Host::Surface& surface, const Picture& picture, int ratio) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = picture.at(x, y);
      const std::uint32_t expected = static_cast<std::uint32_t>(c.red) << 16 |
                                     static_cast<std::uint32_t>(c.green) << 8 | c.blue;
      for (int dy = 0; dy < ratio; ++dy) {
        const std::uint32_t* row =
            surface.pixels + static_cast<std::size_t>(y * ratio + dy) * surface.width;
        for (int dx = 0; dx < ratio; ++dx) {
          if ((row[x * ratio + dx] & 0xffffff) != expected)
            return std::to_string(x) + ", " + std::to_string(y);
        }
      }
    }
  }
  return {};
}

void replay(Host& host, const std::vector<Call>& calls) {
  for (const Call& c : calls) {
    if (c.op == Op::fillrect) host.fillrect(c.x1, c.y1, c.x2, c.y2, c.colour);
    if (c.op == Op::drawline) host.drawline(c.x1, c.y1, c.x2, c.y2, c.colour);
    if (c.op == Op::repaint) host.repaint();
  }
}

TEST(Replay, EveryHandlersPaintingLeavesThePictureOfTheRecordingHost) {
  std::wstring failure;
  const auto host = Win32Host::open(GetModuleHandleW(nullptr), failure);
  ASSERT_TRUE(host) << "no window";
  host->timerenabled(false);  // only the replayed handlers paint
  const Win32Host::Surface surface = host->surface();
  const int ratio = surface.width / 573;
  ASSERT_EQ(surface.width, 573 * ratio);
  ASSERT_EQ(surface.height, 422 * ratio);

  RecordingHost recording;
  ScriptedClock clock;
  SeededGenerator generator(20261220);
  Formmain game(recording, clock, generator);
  std::mt19937 events(11);
  int handlers = 0, games = 1, clears = 0;
  const Call wipe = fillrect(2500, 0, 5500, 6000, black);

  const auto run = [&](auto&& handler) {
    recording.forget();
    bool ended = false;
    try {
      handler();
    } catch (const ProgramEnded&) {
      ended = true;
    }
    replay(*host, recording.calls);
    ++handlers;
    for (const Call& c : recording.calls) clears += c == wipe ? 1 : 0;
    const std::string at = firstdifference(surface, recording.picture, ratio);
    ASSERT_EQ(at, "") << "after handler " << handlers << " of game " << games;
    if (ended) {
      // Where the program would end after GAME OVER, N starts the next game.
      ++games;
      recording.ended = false;
      recording.forget();
      game.keydown(vk::n, 0);
      replay(*host, recording.calls);
      ASSERT_EQ(firstdifference(surface, recording.picture, ratio), "");
    }
  };
  // Random keys seldom fill a row: the bottom rows are filled but for column
  // 0, a bar stands upright over the gap, and ticks lock it and clear them.
  const auto plantclear = [&](int rows) {
    State& s = game.state();
    for (int row = wellrows - rows; row < wellrows; ++row)
      for (int column = 1; column < wellcolumns; ++column) addblock(s, {column, row});
    place(s, barkind, 1, {0, wellrows - rows - 4});
    if (!recording.timer) run([&] { game.keydown(vk::p, 0); });
    const int planted = s.blockcount;
    for (int t = 0; t < 40 && s.blockcount >= planted; ++t) run([&] { game.tick(); });
  };

  run([&] { game.load(); });
  run([&] { game.resized(); });
  plantclear(4);
  const int keys[] = {vk::left, vk::right, vk::up, vk::down, vk::space, vk::p, vk::n};
  // A resize, a tick, then the keys above.
  const int weights[] = {50, 250, 80, 80, 60, 25, 2, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int i = 0; i < 4000 && !::testing::Test::HasFatalFailure(); ++i) {
    const int what = pick(events);
    const int before = games;
    if (what == 0) {
      run([&] { game.resized(); });
    } else if (what == 1) {
      if (recording.timer) run([&] { game.tick(); });
    } else {
      run([&] { game.keydown(keys[what - 2], 0); });
    }
    if (games != before || (what > 1 && keys[what - 2] == vk::n)) plantclear(1 + games % 4);
  }
  std::printf("%d handlers replayed at %d00 %%, %d games, %d wipes of the well\n", handlers, ratio,
              games, clears);
  EXPECT_GT(handlers, 3000);
  EXPECT_GE(clears, games);
  EXPECT_GT(games, 2);
}

}  // namespace
}  // namespace morvane::testing
