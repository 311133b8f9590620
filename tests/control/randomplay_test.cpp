// Random play: thousands of seeded games of random events, with every
// invariant of the game checked after every event.
//
// Each game draws its events from its own seed: ticks (delivered only while
// the timer runs, as the real window does), every key code 0..255 with and
// without shift and the game's keys weighted up, resizes and new games. It
// plays until the game ends or a cap of events. A failure names its seed; set
// MORVANE_SEED to that number to replay only that game.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "control/formmain.h"
#include "control/keys.h"
#include "rules/systemchance.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {
namespace {

constexpr int shards = 10;
constexpr int gamespershard = 1000;
constexpr int eventcap = 5000;

// What is wrong with the state and with what the last event drew; empty if
// nothing is.
std::string broken(const State& s, const std::vector<Call>& drawn) {
  std::ostringstream why;
  const int floor = s.welltop + wellrows * s.cell;
  const auto ongrid = [&](int x, int y) {
    return (x - s.wellleft) % s.cell == 0 && (y - s.welltop) % s.cell == 0 && x >= s.wellleft &&
           x < s.wellleft + wellcolumns * s.cell;
  };

  std::array<std::array<bool, wellcolumns>, wellrows> taken{};
  if (s.blockcount > 175) why << "blockcount " << s.blockcount << "; ";
  for (int j = 0; j < s.blockcount && j < blockcapacity; ++j) {
    const Block& b = s.blocks[j];
    const int column = columnof(s, b.x), row = rowof(s, b.y);
    if (!ongrid(b.x, b.y) || row < 1 || row > 19) {
      why << "block " << j + 1 << " at " << Cell{column, row} << "; ";
      continue;
    }
    if (!b.live) why << "block " << j + 1 << " not live; ";
    if (taken[row][column]) why << "two blocks at " << Cell{column, row} << "; ";
    taken[row][column] = true;
  }
  const Piece& p = current(s);
  for (int i = 0; i < squares; ++i) {
    const int column = columnof(s, p.x[i]), row = rowof(s, p.y[i]);
    if (!ongrid(p.x[i], p.y[i]) || row > 19) {
      why << "square " << i + 1 << " at " << Cell{column, row} << "; ";
    } else if (row >= 0 && taken[row][column]) {
      why << "square " << i + 1 << " on a block at " << Cell{column, row} << "; ";
    }
  }

  const int right = s.wellleft + wellcolumns * s.cell;
  for (const Call& c : drawn) {
    if (c.op == Op::fillrect && c.x1 == s.wellleft && c.y1 == s.welltop && c.x2 == right &&
        c.y2 == floor && c.colour == black) {
      continue;  // the well wipe
    }
    const bool cellsized = c.op == Op::drawline || (c.x2 - c.x1 == s.cell && c.y2 - c.y1 == s.cell);
    if (!cellsized || std::min(c.x1, c.x2) < s.wellleft || std::max(c.x1, c.x2) > right ||
        std::max(c.y1, c.y2) > floor) {
      why << "drew " << c << "; ";
    }
  }
  return why.str();
}

struct Outcome {
  int events = 0;
  bool ended = false;
  std::string failure;
};

Outcome play(std::uint64_t seed) {
  std::mt19937_64 dice(seed);
  RecordingHost host;
  host.painting = false;
  ScriptedClock clock;
  clock.now = static_cast<double>(seed % 86400) + 0.000001 * static_cast<double>(seed % 997);
  TwisterGenerator generator;
  Formmain form(host, clock, generator);

  // Kinds of event and their weights: 0 a tick, -1 a resize, -2 any key code
  // 0..255, others a key of the game. Esc comes rarely, below.
  static constexpr std::array<std::pair<int, int>, 11> weights{{
      {0, 35},
      {vk::left, 12},
      {vk::right, 12},
      {vk::up, 12},
      {vk::down, 8},
      {vk::space, 4},
      {vk::processkey, 1},
      {vk::p, 2},
      {vk::n, 1},
      {-1, 1},
      {-2, 6},
  }};
  int total = 0;
  for (const auto& [what, weight] : weights) total += weight;

  Outcome outcome;
  int lastscore = 0;
  try {
    form.load();
    form.resized();
    for (; outcome.events < eventcap; ++outcome.events) {
      host.forget();
      int roll = static_cast<int>(dice() % static_cast<std::uint64_t>(total));
      int what = 0;
      for (const auto& [kind, weight] : weights) {
        if (roll < weight) {
          what = kind;
          break;
        }
        roll -= weight;
      }
      const int shift = static_cast<int>(dice() % 2);
      if (what == -2) what = static_cast<int>(dice() % 256);
      if (what > 0 && dice() % 5000 == 0) what = vk::escape;

      if (what == 0) {
        if (host.timer) form.tick();
      } else if (what == -1) {
        form.resized();
      } else {
        if (what == vk::n) lastscore = 0;
        form.keydown(what, shift);
      }

      std::string why = broken(form.state(), host.drawing());
      if (form.state().score < lastscore) why += "score went down; ";
      lastscore = form.state().score;
      if (!why.empty()) {
        std::ostringstream failure;
        failure << "seed " << seed << ", event " << outcome.events + 1 << " (code " << what
                << "): " << why;
        outcome.failure = failure.str();
        return outcome;
      }
    }
  } catch (const ProgramEnded&) {
    outcome.ended = true;
    ++outcome.events;
  }
  return outcome;
}

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, KeepsEveryInvariantAfterEveryEvent) {
  std::uint64_t first = static_cast<std::uint64_t>(GetParam()) * gamespershard + 1;
  int games = gamespershard;
  if (const char* replay = std::getenv("MORVANE_SEED")) {
    const std::uint64_t seed = std::strtoull(replay, nullptr, 10);
    if ((seed - 1) / gamespershard != static_cast<std::uint64_t>(GetParam())) GTEST_SKIP();
    first = seed;
    games = 1;
  }
  long events = 0;
  int ended = 0;
  for (int g = 0; g < games; ++g) {
    const Outcome outcome = play(first + static_cast<std::uint64_t>(g));
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    events += outcome.events;
    ended += outcome.ended ? 1 : 0;
  }
  // Most games must reach their end, or the play explored too little.
  EXPECT_GE(ended * 10, games * 9);
  std::cout << games << " games, " << events << " events, " << ended << " ended by the game\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomPlay, ::testing::Range(0, shards));

}  // namespace
}  // namespace morvane::testing
