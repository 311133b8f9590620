// Random play: thousands of seeded games, with every invariant of the game and
// every lock checked after every event (tests/support/watch.h).
//
// Two players. The random one draws its events from its seed: ticks (delivered
// only while the timer runs, as the real window does), every key code 0..255
// with and without shift and the game's keys weighted up, resizes and new
// games; it plays until the game ends or a cap of events, and almost never
// fills a row. The placing one fills rows: for each piece it tries every turn
// and shift on a copy of the state and presses the keys of the best, so that
// rows clear, often several at once. A failure names its seed; set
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
#include "rules/landing.h"
#include "rules/rotation.h"
#include "rules/shapes.h"
#include "rules/systemchance.h"
#include "tests/support/fixtures.h"
#include "tests/support/watch.h"

namespace morvane::testing {
namespace {

constexpr int shards = 10;
constexpr int gamespershard = 1000;
constexpr int eventcap = 5000;

// One random event: a tick, a resize, a key of the game or any key code, with
// a random shift state. Esc comes rarely.
Event randomevent(std::mt19937_64& dice) {
  // Kinds of event and their weights: 0 a tick, -1 a resize, -2 any key code
  // 0..255 (0 a tick), others a key of the game.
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
  if (what == 0) return {Event::tick};
  if (what == -1) return {Event::resize};
  return {Event::key, what, shift};
}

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

// The clock of a seeded game: a time of day drawn from the seed.
void settime(ScriptedClock& clock, std::uint64_t seed) {
  clock.now = static_cast<double>(seed % 86400) + 0.000001 * static_cast<double>(seed % 997);
}

Outcome playrandom(std::uint64_t seed) {
  std::mt19937_64 dice(seed);
  ScriptedClock clock;
  settime(clock, seed);
  TwisterGenerator generator;
  WatchedGame game(clock, generator, false);
  Outcome outcome;
  for (; outcome.events < eventcap && !game.ended(); ++outcome.events) {
    const Event event = randomevent(dice);
    const std::string why = game.deliver(event);
    if (!why.empty()) {
      std::ostringstream failure;
      failure << "seed " << seed << ", event " << outcome.events + 1 << " (" << describe(event)
              << "): " << why;
      outcome.failure = failure.str();
      break;
    }
  }
  outcome.ended = game.ended();
  outcome.locks = game.locks();
  outcome.cleared = game.cleared();
  return outcome;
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

// Presses Up once on a copy, as the game does.
void turnonce(State& t) {
  const int saved = t.turn;
  t.turn = t.turn + 1 > current(t).turns ? 1 : t.turn + 1;
  if (!canturn(t)) t.turn = saved;
}

// Presses Left (-1) or Right (1) once on a copy; false if the piece cannot go.
bool stepaside(State& t, int direction) {
  const bool stopped =
      direction < 0 ? atleftwall(t) || blockedleft(t) : atrightwall(t) || blockedright(t);
  if (stopped) return false;
  shift(t, direction, 0);
  return true;
}

// How good the heap is that the piece of `t`, dropped where it stands, leaves:
// full rows are welcome, several at once more so while the heap is low, and
// column 9 is kept free for them; holes, height and roughness count against.
double worth(const State& t) {
  std::array<std::array<bool, wellcolumns>, wellrows> taken{};
  const auto at = [&](int row, int column) -> bool& {
    return taken[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  };
  for (const Cell& c : blockcells(t)) at(c.row, c.column) = true;
  bool lastcolumn = false;
  for (const Cell& c : cellsof(t)) {
    if (c.row < 1) return -1e9;  // the end of the game, or as good as
    at(c.row, c.column) = true;
    lastcolumn = lastcolumn || c.column == wellcolumns - 1;
  }
  int rows = 0;
  std::array<std::array<bool, wellcolumns>, wellrows> kept{};
  int keep = wellrows - 1;
  for (int row = wellrows - 1; row >= 0; --row) {
    const auto& line = taken[static_cast<std::size_t>(row)];
    if (std::all_of(line.begin(), line.end(), [](bool b) { return b; })) {
      ++rows;
      continue;
    }
    kept[static_cast<std::size_t>(keep--)] = line;
  }
  std::array<int, wellcolumns> heights{};
  int holes = 0;
  for (std::size_t column = 0; column < wellcolumns; ++column) {
    bool roof = false;
    for (std::size_t row = 0; row < wellrows; ++row) {
      if (kept[row][column]) {
        if (!roof) heights[column] = wellrows - static_cast<int>(row);
        roof = true;
      } else if (roof) {
        ++holes;
      }
    }
  }
  int height = 0, rough = 0, highest = 0;
  for (std::size_t column = 0; column < wellcolumns; ++column) {
    height += heights[column];
    highest = std::max(highest, heights[column]);
    if (column + 1 < wellcolumns) rough += std::abs(heights[column] - heights[column + 1]);
  }
  // While the heap is low the last column is kept for the pieces that fill
  // several rows at once: two for the bar, three for the others.
  const bool low = highest < 8;
  static constexpr std::array<double, 5> lowrows{0, -2, 4, 10, 30};
  double value = low ? lowrows[static_cast<std::size_t>(rows)] : 0.76 * rows;
  if (low && lastcolumn && rows < (t.kind == barkind ? 2 : 3)) value -= 50;
  return value - 0.36 * holes - 0.51 * height - 0.18 * rough;
}

// The keys that take the current piece where it leaves the best heap, ended
// by the drop; `drop` is Space or Down.
std::vector<int> plan(const State& s, int drop) {
  std::vector<int> best{drop};
  double bestworth = -1e18;
  State turned = s;
  for (int turns = 0; turns < current(s).turns; ++turns) {
    if (turns > 0) turnonce(turned);
    for (const int direction : {-1, 1}) {
      State moved = turned;
      for (int steps = 0; steps < wellcolumns; ++steps) {
        if (steps > 0 && !stepaside(moved, direction)) break;
        if (direction > 0 && steps == 0) continue;  // already tried going left
        State dropped = moved;
        while (!rests(dropped)) shift(dropped, 0, 1);
        const double value = worth(dropped);
        if (value > bestworth) {
          bestworth = value;
          best.assign(static_cast<std::size_t>(turns), vk::up);
          best.insert(best.end(), static_cast<std::size_t>(steps),
                      direction < 0 ? vk::left : vk::right);
          best.push_back(drop);
        }
      }
    }
  }
  return best;
}

Outcome playplacing(std::uint64_t seed) {
  std::mt19937_64 dice(seed);
  ScriptedClock clock;
  settime(clock, seed);
  TwisterGenerator generator;
  WatchedGame game(clock, generator, false);
  Outcome outcome;
  const auto deliver = [&](const Event& event) {
    ++outcome.events;
    const std::string why = game.deliver(event);
    if (why.empty()) return true;
    std::ostringstream failure;
    failure << "seed " << seed << ", event " << outcome.events << " (" << describe(event)
            << "): " << why;
    outcome.failure = failure.str();
    return false;
  };
  for (int piece = 0; piece < piececap && !game.ended(); ++piece) {
    // A piece is spawned above the well: let it reach the top row first, now
    // and then, and sometimes play a random event on the way.
    const int ticks = static_cast<int>(dice() % 4);
    for (int t = 0; t < ticks; ++t) {
      if (!deliver({Event::tick})) return outcome;
    }
    if (dice() % 8 == 0) {
      Event noise = randomevent(dice);
      // Pause, new game and Esc would only cut the game short.
      const bool stops = noise.kind == Event::key &&
                         (noise.code == vk::p || noise.code == vk::n || noise.code == vk::escape);
      if (stops) noise = {Event::tick};
      if (!deliver(noise)) return outcome;
    }
    if (game.ended()) break;
    const bool soft = dice() % 4 == 0;
    const long locks = game.locks();
    const auto keys = plan(game.state(), soft ? vk::down : vk::space);
    for (const int key : keys) {
      if (dice() % 16 == 0 && !deliver({Event::tick})) return outcome;
      if (game.locks() != locks || game.ended()) break;
      if (!deliver({Event::key, key, static_cast<int>(dice() % 2)})) return outcome;
    }
    // Down locks only the piece that comes to rest: press it until one does.
    for (int press = 0; soft && game.locks() == locks && !game.ended() && press < 2 * wellrows;
         ++press) {
      if (!deliver({Event::key, vk::down, 0})) return outcome;
    }
  }
  outcome.ended = game.ended();
  outcome.locks = game.locks();
  outcome.cleared = game.cleared();
  return outcome;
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
