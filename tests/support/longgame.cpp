#include "tests/support/longgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "control/keys.h"
#include "rules/shapes.h"
#include "rules/state.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {

void replaydrawing(Host& host, const std::vector<Call>& calls) {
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
        break;
    }
  }
}

std::optional<std::pair<int, int>> firstdifference(
    const Picture& picture, int ratio, const std::function<const std::uint32_t*(int)>& row) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int dy = 0; dy < ratio; ++dy) {
      const std::uint32_t* pixels = row(y * ratio + dy);
      for (int x = 0; x < picture.width(); ++x) {
        const Colour c = picture.at(x, y);
        const std::uint32_t expected = static_cast<std::uint32_t>(c.red) << 16 |
                                       static_cast<std::uint32_t>(c.green) << 8 | c.blue;
        for (int dx = 0; dx < ratio; ++dx) {
          if ((pixels[x * ratio + dx] & 0xffffffu) != expected) return std::pair(x, y);
        }
      }
    }
  }
  return std::nullopt;
}

Longgame playlonggame(Formmain& game, RecordingHost& recording, std::uint32_t seed, int events,
                      const std::function<void()>& compare) {
  Longgame played;
  std::mt19937 random(seed);
  const Call wipe = fillrect(2500, 0, 5500, 6000, black);
  bool fresh = false;  // a new game has just begun
  const auto run = [&](auto&& handler) {
    if (::testing::Test::HasFatalFailure()) return;
    recording.forget();
    bool ended = false;
    try {
      handler();
    } catch (const ProgramEnded&) {
      ended = true;
    }
    ++played.handlers;
    if (std::find(recording.calls.begin(), recording.calls.end(), wipe) != recording.calls.end())
      ++played.clears;
    compare();
    if (!ended || ::testing::Test::HasFatalFailure()) return;
    ++played.games;
    recording.ended = false;
    recording.forget();
    game.keydown(vk::n, 0);
    compare();
    fresh = true;
  };

  // Random moves seldom fill a row. After each new game the bottom `rows`
  // rows are filled but for column 0 and a bar stands upright above the gap;
  // ticks then lock it there and clear the rows: a wipe of the well and a
  // redraw of every survivor.
  const auto plantclear = [&](int rows) {
    State& s = game.state();
    for (int row = wellrows - rows; row < wellrows; ++row) {
      for (int column = 1; column < wellcolumns; ++column) addblock(s, {column, row});
    }
    place(s, barkind, 1, {0, wellrows - rows - 4});
    if (!recording.timer) run([&] { game.keydown(vk::p, 0); });
    const int planted = s.blockcount;
    for (int t = 0; t < 40 && s.blockcount >= planted && !::testing::Test::HasFatalFailure(); ++t)
      run([&] { game.tick(); });
  };

  run([&] { game.load(); });
  run([&] { game.resized(); });
  plantclear(4);
  // Mostly ticks and moves, with drops, pauses and new games among them; the
  // moves slide the pieces about so that rows fill and clear. The weights are
  // a resize's, a tick's, then the keys'.
  const int keys[] = {vk::left, vk::right, vk::up, vk::down, vk::space, vk::p, vk::n};
  const int weights[] = {50, 250, 80, 80, 60, 25, 2, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int i = 0; i < events && !::testing::Test::HasFatalFailure(); ++i) {
    const int what = pick(random);
    if (what == 0) {
      run([&] { game.resized(); });
    } else if (what == 1) {
      if (recording.timer) run([&] { game.tick(); });
    } else {
      run([&] { game.keydown(keys[what - 2], 0); });
      fresh = fresh || keys[what - 2] == vk::n;
    }
    if (fresh && !::testing::Test::HasFatalFailure()) {
      fresh = false;
      plantclear(1 + played.games % 4);
    }
  }
  return played;
}

}  // namespace morvane::testing
