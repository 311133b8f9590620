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
  const int width = topixels(layout::clientwidth), height = topixels(layout::clientheight);
  const int ratio = backing.width() / width;
  ASSERT_EQ(backing.width(), width * ratio);
  ASSERT_EQ(backing.height(), height * ratio);

  RecordingHost recording;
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
  std::printf("%d handlers replayed at %d00 %%, %d games, %d wipes of the well\n", played.handlers,
              ratio, played.games, played.clears);
  EXPECT_GT(played.handlers, 3000);
  EXPECT_GE(played.clears, played.games);
  EXPECT_GT(played.games, 2);
}

}  // namespace
}  // namespace morvane::testing
