// The fuzzer of the event stream (clang's libFuzzer, with AddressSanitizer and
// UndefinedBehaviorSanitizer): each input is a game in the format of
// eventbytes.h, played on a watched game with its picture, and every finding
// of the watch after any event aborts with the event and what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "rules/systemchance.h"
#include "tests/fuzz/eventbytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/watch.h"

namespace {

// Events delivered over the whole run, printed at its end.
long long events = 0;
long long inputs = 0;

void report() { std::fprintf(stderr, "fuzz: %lld inputs, %lld events\n", inputs, events); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(report);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane::testing;
  ++inputs;
  ScriptedClock clock;
  clock.now = startseconds(data, size);
  morvane::TwisterGenerator generator;
  WatchedGame game(clock, generator, true);
  std::size_t at = headersize;
  Event event;
  for (long n = 1; nextevent(data, size, at, event) && !game.ended(); ++n) {
    ++events;
    const std::string why = game.deliver(event);
    if (!why.empty()) {
      std::fprintf(stderr, "fuzz: event %ld (kind %d, code %d, shift %d): %s\n", n,
                   static_cast<int>(event.kind), event.code, event.shift, why.c_str());
      std::abort();
    }
  }
  return 0;
}
