// Writes the fuzzer's seed corpus: games of the placing player, which clear
// rows one to four at a time, and of the random player, in the format of
// eventbytes.h, one file a game. Usage: makecorpus FOLDER
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "rules/systemchance.h"
#include "tests/fuzz/eventbytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/players.h"

namespace {

using namespace morvane::testing;

// Game numbers run on across both kinds: games 0 to 23 place pieces and games 24 to 31 are random,
// so the files are placing-0 to placing-23 and random-24 to random-31.
constexpr int placinggames = 24;
constexpr int pieces = 120;
constexpr int randomgames = 8;
constexpr int randomevents = 1500;

// Binary mode keeps each byte as it is. Text mode on Windows would write a byte 10 as 13 and 10,
// which shifts the header or adds an event.
void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makecorpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (int g = 0; g < placinggames + randomgames; ++g) {
    const bool placing = g < placinggames;
    // The seed depends on g alone (7919 for game 0, 15838 for game 1), so a rerun draws the same
    // start time.
    std::mt19937_64 dice(static_cast<std::uint64_t>(7919 * (g + 1)));
    const std::uint64_t micros = dice() % 86'400'000'000ULL;
    std::vector<std::uint8_t> bytes;
    appendheader(bytes, micros);
    ScriptedClock clock;
    // The same division as in startseconds, so a replay of the file starts at exactly this time.
    clock.now = static_cast<double>(micros) / 1e6;
    morvane::TwisterGenerator generator;
    WatchedGame game(clock, generator, false);
    const auto deliver = [&](const Event& event) {
      // Recorded before delivery, so an event with a finding is in the file too.
      appendevent(bytes, event);
      const std::string why = game.deliver(event);
      if (!why.empty()) std::fprintf(stderr, "makecorpus: game %d: %s\n", g, why.c_str());
      return why.empty();
    };
    if (placing) {
      placinggame(dice, game, pieces, deliver);
    } else {
      // The condition does the work. It tests for the end first, so no event is drawn or recorded
      // after the game is over, and a finding stops the loop.
      for (int n = 0; n < randomevents && !game.ended() && deliver(randomevent(dice)); ++n) {
      }
    }
    std::printf("%s game %d: %zu bytes, %ld locks, rows cleared 1..4 at a time: %ld %ld %ld %ld\n",
                placing ? "placing" : "random", g, bytes.size(), game.locks(), game.cleared()[1],
                game.cleared()[2], game.cleared()[3], game.cleared()[4]);
    write(folder + "/" + (placing ? "placing-" : "random-") + std::to_string(g), bytes);
  }
  return 0;
}
