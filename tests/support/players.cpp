#include "tests/support/players.h"

#include <algorithm>
#include <cstdlib>

#include "control/keys.h"
#include "rules/landing.h"
#include "rules/rotation.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {
namespace {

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
  // three rows or more at once.
  const bool low = highest < 8;
  static constexpr std::array<double, 5> lowrows{0, -2, 4, 10, 30};
  double value = low ? lowrows[static_cast<std::size_t>(rows)] : 0.76 * rows;
  if (low && lastcolumn && rows < 3) value -= 50;
  return value - 0.36 * holes - 0.51 * height - 0.18 * rough;
}

}  // namespace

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

void placinggame(std::mt19937_64& dice, const WatchedGame& game, int pieces,
                 const std::function<bool(const Event&)>& deliver) {
  for (int piece = 0; piece < pieces && !game.ended(); ++piece) {
    // A piece is spawned above the well: let it reach the top row first, now
    // and then, and sometimes play a random event on the way.
    const int ticks = static_cast<int>(dice() % 4);
    for (int t = 0; t < ticks; ++t) {
      if (!deliver({Event::tick})) return;
    }
    if (dice() % 8 == 0) {
      Event noise = randomevent(dice);
      // Pause, new game and Esc would only cut the game short.
      const bool stops = noise.kind == Event::key &&
                         (noise.code == vk::p || noise.code == vk::n || noise.code == vk::escape);
      if (stops) noise = {Event::tick};
      if (!deliver(noise)) return;
    }
    if (game.ended()) break;
    const bool soft = dice() % 4 == 0;
    const long locks = game.locks();
    const auto keys = plan(game.state(), soft ? vk::down : vk::space);
    for (const int key : keys) {
      if (dice() % 16 == 0 && !deliver({Event::tick})) return;
      if (game.locks() != locks || game.ended()) break;
      if (!deliver({Event::key, key, static_cast<int>(dice() % 2)})) return;
    }
    // Down locks only the piece that comes to rest: press it until one does.
    for (int press = 0; soft && game.locks() == locks && !game.ended() && press < 2 * wellrows;
         ++press) {
      if (!deliver({Event::key, vk::down, 0})) return;
    }
  }
}

}  // namespace morvane::testing
