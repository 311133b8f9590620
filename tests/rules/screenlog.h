// A Screen for the rules tests that writes what the rules ask of it, with the
// state at that moment, into a log shared with the scripted clock's spawns.
#pragma once

#include <string>
#include <vector>

#include "rules/screen.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {

// One entry of the log: a call on the screen, or a spawn.
struct Logged {
  std::string what;           // "display", "test", "wipe", "showscore", "spawn"
  int blockcount = 0;         // at that moment
  std::vector<Cell> cells{};  // display: the piece; test: the block drawn
  int score = 0;
};

class LoggingScreen final : public Screen {
 public:
  void display(const State& s) override { log.push_back({"display", s.blockcount, cellsof(s)}); }
  void test(const State& s, int i) override {
    log.push_back({"test", s.blockcount, {blockcells(s)[static_cast<std::size_t>(i - 1)]}});
  }
  void wipewell(const State& s) override { log.push_back({"wipe", s.blockcount}); }
  void showscore(const State& s) override {
    log.push_back({"showscore", s.blockcount, {}, s.score});
  }

  std::vector<std::string> names() const {
    std::vector<std::string> whats;
    for (const Logged& e : log) whats.push_back(e.what);
    return whats;
  }

  std::vector<Logged> log;
};

// A clock that notes each spawn in the screen's log.
class SpawnLoggingClock final : public Clock {
 public:
  explicit SpawnLoggingClock(LoggingScreen& screen) : screen_(screen) {}
  double secondssincemidnight() override {
    screen_.log.push_back({"spawn"});
    return 0;
  }

 private:
  LoggingScreen& screen_;
};

}  // namespace morvane::testing
