// The Qt host's batching changes no pixel: a long seeded game is played over
// the recording host, and the drawing calls of each of its handlers are
// replayed into the Qt host as one handler; after every handler the backing
// image equals the recording host's rasterised picture, at whatever
// device-pixel ratio the run sets (QT_SCALE_FACTOR). At a whole ratio the
// recording host draws at 100 % and a logical pixel is ratio × ratio device
// pixels; at a fractional one (150 %) it draws at that ratio too, and the two
// pictures are held device pixel for device pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "control/formmain.h"
#include "hosts/qt/qthost.h"
#include "hosts/qt/window.h"
#include "tests/hosts/qt/qtsupport.h"
#include "tests/support/fixtures.h"
#include "tests/support/longgame.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

TEST(Replay, EveryHandlersPaintingLeavesThePictureOfTheRecordingHost) {
  QtHost host;
  host.timerenabled(false);  // only the replayed handlers paint
  host.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  const QImage& image = host.window().image();
  const double dpr = image.devicePixelRatio();
  const bool whole = dpr == std::floor(dpr);
  // How many device pixels of the image a pixel of the recording host is.
  const int ratio = whole ? static_cast<int>(dpr) : 1;
  RecordingHost recording(whole ? 1.0 : dpr);
  ASSERT_EQ(image.width(), recording.picture.width() * ratio);
  ASSERT_EQ(image.height(), recording.picture.height() * ratio);
  if (whole) {
    ASSERT_EQ(image.size(), clientsize() * ratio);
  }

  ScriptedClock clock;
  SeededGenerator generator(20261220);
  Formmain game(recording, clock, generator);
  int compared = 0;
  const Longgame played = playlonggame(game, recording, 7, 6000, [&] {
    host.batch([&] { replaydrawing(host, recording.calls); });
    ++compared;
    const auto at = firstdifference(recording.picture, ratio, [&](int y) {
      return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    });
    ASSERT_FALSE(at) << "pixel " << at->first << ", " << at->second << " after handler "
                     << compared;
  });
  // The game went through what draws: line clears (a wipe and a redraw of
  // every survivor) and game overs.
  std::printf("%d handlers replayed at %g %%, %d games, %d line clears\n", played.handlers,
              dpr * 100, played.games, played.clears);
  EXPECT_GT(played.handlers, 4000);
  EXPECT_GE(played.clears, played.games);
  EXPECT_GT(played.games, 3);
}

}  // namespace
}  // namespace morvane::testing
