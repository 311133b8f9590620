// The Win32 host draws what the game asks, pixel for pixel: a long seeded game
// is played over the recording host, and the drawing calls of each of its
// handlers are replayed into the Win32 host; after every handler the backing
// bitmap equals the recording host's picture at the display scale the run sets
// (MORVANE_TEST_DPI, 96, 144 or 192). At a whole scale the recording host draws
// at 100 % and a logical pixel is ratio × ratio device pixels; at 150 % it
// draws at that scale too, and the two are held device pixel for device pixel.
// The Qt host is held to the same picture, so the two draw the well alike.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/formmain.h"
#include "display/layout.h"
#include "display/twips.h"
#include "hosts/win32/win32host.h"
#include "tests/support/fixtures.h"
#include "tests/support/longgame.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

TEST(Replay, EveryHandlersPaintingLeavesThePictureOfTheRecordingHost) {
  std::wstring failure;
  const auto host = Win32Host::open(GetModuleHandleW(nullptr), failure);
  ASSERT_TRUE(host) << "no window";
  host->timerenabled(false);  // only the replayed handlers paint
  const Backing& backing = host->backing();
  // The client area in logical pixels, 573 × 422.
  const int width = topixels(layout::clientwidth);
  const char* dpi = std::getenv("MORVANE_TEST_DPI");
  // The scale the run set or, where it set none, the window's whole one.
  const double dpr = dpi != nullptr ? std::atoi(dpi) / 96.0 : backing.width() / width;
  const bool whole = dpr == std::floor(dpr);
  // How many device pixels of the bitmap a pixel of the recording host is.
  const int ratio = whole ? static_cast<int>(dpr) : 1;
  RecordingHost recording(whole ? 1.0 : dpr);
  ASSERT_EQ(backing.width(), recording.picture.width() * ratio);
  ASSERT_EQ(backing.height(), recording.picture.height() * ratio);
  if (whole) {
    ASSERT_EQ(backing.width(), width * ratio);
    ASSERT_EQ(backing.height(), topixels(layout::clientheight) * ratio);
  }

  ScriptedClock clock;
  SeededGenerator generator(20261220);
  Formmain game(recording, clock, generator);
  int compared = 0;
  const Longgame played = playlonggame(game, recording, 11, 4000, [&] {
    replaydrawing(*host, recording.calls);
    ++compared;
    const auto at = firstdifference(recording.picture, ratio, [&](int y) {
      return backing.pixels() +
             static_cast<std::size_t>(y) * static_cast<std::size_t>(backing.width());
    });
    ASSERT_FALSE(at) << "pixel " << at->first << ", " << at->second << " after handler "
                     << compared;
  });
  std::printf("%d handlers replayed at %g %%, %d games, %d wipes of the well\n", played.handlers,
              dpr * 100, played.games, played.clears);
  EXPECT_GT(played.handlers, 3000);
  EXPECT_GE(played.clears, played.games);
  EXPECT_GT(played.games, 2);
}

}  // namespace
}  // namespace morvane::testing
