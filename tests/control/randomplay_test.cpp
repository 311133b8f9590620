// Random play: thousands of seeded games of the two players of
// tests/support/players.h, with every invariant of the game and every lock
// checked after every event (tests/support/watch.h). The random player plays
// until the game ends or a cap of events and almost never fills a row; the
// placing one clears thousands. A failure names its seed; set MORVANE_SEED to
// that number to replay only that game.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "control/formmain.h"
#include "control/keys.h"
#include "rules/systemchance.h"
#include "tests/support/fixtures.h"
#include "tests/support/players.h"
#include "tests/support/watch.h"

namespace morvane::testing {
namespace {

constexpr int shards = 10;
constexpr int gamespershard = 1000;
constexpr int eventcap = 5000;

std::string describe(const Event& event) {
  if (event.kind == Event::tick) return "tick";
  if (event.kind == Event::resize) return "resize";
  return "key " + std::to_string(event.code) + (event.shift != 0 ? " with shift" : "");
}

struct Outcome {
  long events = 0;
  bool ended = false;
  long locks = 0;
  std::array<long, 5> cleared{};
  std::string failure;
};

// One seeded game on the watch: its dice, a clock at a time of day drawn from
// the seed, the program's generator, and what came of it so far.
struct Seeded {
  explicit Seeded(std::uint64_t seed) : seed(seed), dice(seed) {
    clock.now = static_cast<double>(seed % 86400) + 0.000001 * static_cast<double>(seed % 997);
    game.emplace(clock, generator, false);
  }

  // Delivers one event; false, with the failure noted, if the watch found one.
  bool deliver(const Event& event) {
    ++outcome.events;
    const std::string why = game->deliver(event);
    if (why.empty()) return true;
    std::ostringstream failure;
    failure << "seed " << seed << ", event " << outcome.events << " (" << describe(event)
            << "): " << why;
    outcome.failure = failure.str();
    return false;
  }

  Outcome result() const {
    Outcome done = outcome;
    done.ended = game->ended();
    done.locks = game->locks();
    done.cleared = game->cleared();
    return done;
  }

  std::uint64_t seed;
  std::mt19937_64 dice;
  ScriptedClock clock;
  TwisterGenerator generator;
  std::optional<WatchedGame> game;
  Outcome outcome;
};

Outcome playrandom(std::uint64_t seed) {
  Seeded play(seed);
  for (int n = 0; n < eventcap && !play.game->ended(); ++n) {
    if (!play.deliver(randomevent(play.dice))) break;
  }
  return play.result();
}

// The seed to replay alone, from MORVANE_SEED, or 0.
std::uint64_t replayseed() {
  const char* replay = std::getenv("MORVANE_SEED");
  return replay == nullptr ? 0 : std::strtoull(replay, nullptr, 10);
}

// The placing player.

constexpr int placingshards = 5;
constexpr int placinggames = 25;
constexpr int piececap = 1000;
constexpr std::uint64_t placingfirst = 1'000'001;  // its seeds follow the random player's

Outcome playplacing(std::uint64_t seed) {
  Seeded play(seed);
  placinggame(play.dice, *play.game, piececap,
              [&](const Event& event) { return play.deliver(event); });
  return play.result();
}

class Placing : public ::testing::TestWithParam<int> {};

TEST_P(Placing, ClearsRowsAndKeepsEveryInvariantAfterEveryEvent) {
  std::uint64_t first = placingfirst + static_cast<std::uint64_t>(GetParam()) * placinggames;
  int games = placinggames;
  if (const std::uint64_t seed = replayseed(); seed != 0) {
    if (seed < placingfirst ||
        (seed - placingfirst) / placinggames != static_cast<std::uint64_t>(GetParam())) {
      GTEST_SKIP();
    }
    first = seed;
    games = 1;
  }
  long events = 0, locks = 0;
  std::array<long, 5> cleared{};
  for (int g = 0; g < games; ++g) {
    const Outcome outcome = playplacing(first + static_cast<std::uint64_t>(g));
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    events += outcome.events;
    locks += outcome.locks;
    for (std::size_t n = 1; n <= 4; ++n) cleared[n] += outcome.cleared[n];
  }
  const long rows = cleared[1] + 2 * cleared[2] + 3 * cleared[3] + 4 * cleared[4];
  std::cout << games << " games, " << events << " events, " << locks << " locks, " << rows
            << " rows cleared: " << cleared[1] << " one, " << cleared[2] << " two, " << cleared[3]
            << " three, " << cleared[4] << " four at a time\n";
  // The player must keep filling rows, several at once too, or the line
  // clearing goes untested; one replayed game need not.
  if (games > 1) {
    EXPECT_GE(rows, 40L * games);
    EXPECT_GE(cleared[2] + cleared[3] + cleared[4], 4L * games);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, Placing, ::testing::Range(0, placingshards));

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, KeepsEveryInvariantAfterEveryEvent) {
  std::uint64_t first = static_cast<std::uint64_t>(GetParam()) * gamespershard + 1;
  int games = gamespershard;
  if (const std::uint64_t seed = replayseed(); seed != 0) {
    if (seed > shards * gamespershard ||
        (seed - 1) / gamespershard != static_cast<std::uint64_t>(GetParam())) {
      GTEST_SKIP();
    }
    first = seed;
    games = 1;
  }
  long events = 0, locks = 0;
  int ended = 0;
  for (int g = 0; g < games; ++g) {
    const Outcome outcome = playrandom(first + static_cast<std::uint64_t>(g));
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    events += outcome.events;
    locks += outcome.locks;
    ended += outcome.ended ? 1 : 0;
  }
  // Most games must reach their end, or the play explored too little; one
  // replayed game may well be among the few that do not.
  if (games > 1) {
    EXPECT_GE(ended * 10, games * 9);
  }
  std::cout << games << " games, " << events << " events, " << locks << " locks, " << ended
            << " ended by the game\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomPlay, ::testing::Range(0, shards));

}  // namespace
}  // namespace morvane::testing
