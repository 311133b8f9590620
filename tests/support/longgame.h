// The long seeded game that each host's replay test plays: Formmain over the
// recording host, driven by seeded random ticks, resizes and keys, with rows
// planted so that line clears come often; after every handler the host's test
// replays what the recording host drew into the real host and compares the
// pictures. A game over is followed by N, where the program would have ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "control/formmain.h"
#include "display/host.h"
#include "rules/chance.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {

// Uniform draws from a seeded twister: the same seed, the same game.
class SeededGenerator final : public Generator {
 public:
  explicit SeededGenerator(std::uint32_t seed) : engine_(seed) {}
  void reseed(double) override {}
  double uniform() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }

 private:
  std::mt19937 engine_;
};

// Paints the drawing calls among `calls` (fillrect, drawline, repaint) into
// `host`; labels, the timer and the message draw nothing.
void replaydrawing(Host& host, const std::vector<Call>& calls);

// The first logical pixel (x, y) of the picture whose ratio × ratio device
// pixels are not all of its colour; none where the two agree. row(y) gives
// device row y as 32-bit pixels 0x··RRGGBB (the top byte is not read).
std::optional<std::pair<int, int>> firstdifference(
    const Picture& picture, int ratio, const std::function<const std::uint32_t*(int)>& row);

struct Longgame {
  int handlers = 0;
  int games = 1;
  int clears = 0;  // handlers that wiped the well: line clears
};

// Plays `game`, which draws on `recording`, through `events` random events of
// `seed`: after each handler `compare()` (which may fail fatally, ending the
// game) replays recording.calls into the host under test and holds its
// picture against recording.picture.
Longgame playlonggame(Formmain& game, RecordingHost& recording, std::uint32_t seed, int events,
                      const std::function<void()>& compare);

}  // namespace morvane::testing
