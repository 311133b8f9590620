// What one event of the game costs in the engine, over a host that draws
// nothing: a tick of gravity, a hard drop through the empty well, a lock that
// clears four rows under a full heap, and whole seeded games.
#include <benchmark/benchmark.h>

#include <random>

#include "control/formmain.h"
#include "control/keys.h"
#include "rules/lines.h"
#include "rules/start.h"
#include "rules/systemchance.h"

namespace morvane {
namespace {

// Counts the strokes it is given and keeps the timer state; ends nothing.
class CountingHost final : public Host {
 public:
  void fillrect(int, int, int, int, Colour) override { ++strokes; }
  void drawline(int, int, int, int, Colour) override { ++strokes; }
  void repaint() override {}
  void setcaption(Label, const std::string&) override {}
  bool timerenabled() const override { return true; }
  void timerenabled(bool) override {}
  void messagebox(const std::string&) override {}
  [[noreturn]] void endprogram() override { throw Ended{}; }

  struct Ended {};
  long strokes = 0;
};

class FixedClock final : public Clock {
 public:
  double secondssincemidnight() override { return now += 1e-6; }
  double now = 3600;
};

// A started game over the counting host.
struct Game {
  Game() { form.load(); }
  CountingHost host;
  FixedClock clock;
  TwisterGenerator generator;
  Formmain form{host, clock, generator};
};

void BM_Tick(benchmark::State& state) {
  Game game;
  Formmain& form = game.form;
  for (auto _ : state) {
    form.tick();
    // Keep the piece in the air: the cost of a fall, not of a lock.
    if (form.state().blockcount > 0) form.keydown(vk::n, 0);
  }
  state.counters["strokes/tick"] = benchmark::Counter(static_cast<double>(game.host.strokes),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Tick);

void BM_HardDropIntoAnEmptyWell(benchmark::State& state) {
  Game game;
  Formmain& form = game.form;
  for (auto _ : state) {
    form.keydown(vk::space, 0);
    state.PauseTiming();
    form.keydown(vk::n, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HardDropIntoAnEmptyWell);

// Counts the Screen calls of a line clear.
class NullScreen final : public Screen {
 public:
  void display(const State&) override {}
  void test(const State&, int) override { ++drawn; }
  void wipewell(const State&) override {}
  void showscore(const State&) override {}
  long drawn = 0;
};

void BM_ClearFourRowsUnderAFullHeap(benchmark::State& state) {
  // Rows 1..15 hold nine blocks each, rows 16..19 are full: the largest clear.
  State full;
  startvalues(full);
  for (int row = 1; row < wellrows; ++row) {
    for (int column = 0; column < wellcolumns; ++column) {
      if (row < 16 && column == row % wellcolumns) continue;
      full.blocks[static_cast<std::size_t>(full.blockcount++)] =
          Block{to16(full.wellleft + full.cell * column),
                to16(full.welltop + full.cell * row),
                true,
                100,
                150,
                200};
    }
  }
  NullScreen screen;
  for (auto _ : state) {
    State s = full;
    control2(s, screen);
    benchmark::DoNotOptimize(s.blockcount);
  }
}
BENCHMARK(BM_ClearFourRowsUnderAFullHeap);

void BM_RandomGame(benchmark::State& state) {
  std::mt19937_64 dice(7);
  long events = 0;
  for (auto _ : state) {
    Game game;
    Formmain& form = game.form;
    constexpr int keys[] = {0, 0, 0, vk::left, vk::right, vk::up, vk::down, vk::space};
    try {
      for (int n = 0; n < 20000; ++n, ++events) {
        const int key = keys[dice() % 8];
        key == 0 ? form.tick() : form.keydown(key, 0);
      }
    } catch (const CountingHost::Ended&) {
    }
  }
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomGame);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
