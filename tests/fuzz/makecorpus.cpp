// Writes the fuzzer's seed corpus: games of the placing player, which clear
// rows one to four at a time, and of the random player, in the format of
// eventbytes.h, one file a game. Each is on a screen of its own dots per inch,
// whole and fractional scales from 100 % to 500 %; the random games also move
// between screens and make drawing calls of their own, some of them clipped or
// cut away whole. Usage: makecorpus FOLDER
#include <array>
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

constexpr int placinggames = 24;
constexpr int pieces = 120;
constexpr int randomgames = 8;
constexpr int randomevents = 1500;
// 100 % to 500 %: whole, the desktops' usual fractions, and odd ones.
constexpr std::array<int, 12> dpis{96, 120, 144, 168, 192, 240, 288, 100, 130, 250, 384, 480};

// A random game's event other than the game's own, one in 25: a move to
// another screen or a drawing call of its own.
bool appendother(std::mt19937_64& dice, std::vector<std::uint8_t>& bytes, WatchedGame& game) {
  const auto roll = dice() % 50;
  if (roll == 0) {
    appendscale(bytes, morvane::testing::lowestdpi + static_cast<int>(dice() % 385));
    return game.deliver({Event::resize}).empty();
  }
  if (roll == 1) {
    std::array<std::uint8_t, 10> raw{};
    for (std::uint8_t& b : raw) b = static_cast<std::uint8_t>(dice());
    appendstray(bytes, raw);
  }
  return true;
}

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
    std::mt19937_64 dice(static_cast<std::uint64_t>(7919 * (g + 1)));
    const std::uint64_t micros = dice() % 86'400'000'000ULL;
    std::vector<std::uint8_t> bytes;
    appendheader(bytes, micros, dpis[static_cast<std::size_t>(g) % dpis.size()]);
    ScriptedClock clock;
    clock.now = static_cast<double>(micros) / 1e6;
    morvane::TwisterGenerator generator;
    WatchedGame game(clock, generator, false);
    const auto deliver = [&](const Event& event) {
      appendevent(bytes, event);
      const std::string why = game.deliver(event);
      if (!why.empty()) std::fprintf(stderr, "makecorpus: game %d: %s\n", g, why.c_str());
      return why.empty();
    };
    if (placing) {
      placinggame(dice, game, pieces, deliver);
    } else {
      for (int n = 0; n < randomevents && !game.ended() && appendother(dice, bytes, game) &&
                      deliver(randomevent(dice));
           ++n) {
      }
    }
    std::printf("%s game %d: %zu bytes, %ld locks, rows cleared 1..4 at a time: %ld %ld %ld %ld\n",
                placing ? "placing" : "random", g, bytes.size(), game.locks(), game.cleared()[1],
                game.cleared()[2], game.cleared()[3], game.cleared()[4]);
    write(folder + "/" + (placing ? "placing-" : "random-") + std::to_string(g), bytes);
  }
  return 0;
}
