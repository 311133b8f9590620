// The fuzzer of the event stream (clang's libFuzzer, with AddressSanitizer and
// UndefinedBehaviorSanitizer): each input is a game on a screen in the format
// of eventbytes.h, played on a watched game with its picture, every finding of
// the watch after any event aborting with the event and what is wrong. The
// game's drawing of each event, and the input's own drawing calls, also go
// through a Surface at the input's scales (96 to 480 dots per inch, moved
// between mid-game as a window between screens), where what every host relies
// on is checked (surfacecheck.h) after every call and every change of scale.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rules/systemchance.h"
#include "tests/fuzz/eventbytes.h"
#include "tests/fuzz/surfacecheck.h"
#include "tests/support/fixtures.h"
#include "tests/support/watch.h"

namespace {

using namespace morvane::testing;

// Over the whole run, printed at its end.
long long events = 0;
long long inputs = 0;
long long surfacecalls = 0;
long long surfaceboxes = 0;

void report() {
  std::fprintf(stderr, "fuzz: %lld inputs, %lld events, %lld calls to the surface, %lld boxes\n",
               inputs, events, surfacecalls, surfaceboxes);
}

[[noreturn]] void fail(long n, const std::string& why) {
  std::fprintf(stderr, "fuzz: event %ld: %s\n", n, why.c_str());
  std::abort();
}

// The drawing of the game's last event, at the surface's scale. (A tick the
// game was not given leaves the event before's calls, checked again.)
void drawgame(const WatchedGame& game, Surfacecheck& surface, long n) {
  for (const Call& call : game.host().drawing()) {
    if (const std::string why = surface.draw(call); !why.empty()) fail(n, why);
  }
}

void deliver(WatchedGame& game, Surfacecheck& surface, const Event& event, long n) {
  if (const std::string why = game.deliver(event); !why.empty()) {
    fail(n, "kind " + std::to_string(event.kind) + ", code " + std::to_string(event.code) +
                ", shift " + std::to_string(event.shift) + ": " + why);
  }
  drawgame(game, surface, n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(report);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ++inputs;
  ScriptedClock clock;
  clock.now = startseconds(data, size);
  morvane::TwisterGenerator generator;
  Surfacecheck surface(startdpi(data, size));
  if (const std::string why = surface.frames(); !why.empty()) fail(0, why);
  WatchedGame game(clock, generator, true);
  drawgame(game, surface, 0);
  std::size_t at = headersize;
  Fuzzevent event;
  for (long n = 1; nextevent(data, size, at, event) && !game.ended(); ++n) {
    ++events;
    switch (event.kind) {
      case Fuzzevent::game:
        deliver(game, surface, event.event, n);
        break;
      case Fuzzevent::draw:
        if (const std::string why = surface.draw(event.call); !why.empty()) fail(n, why);
        break;
      case Fuzzevent::scale:
        surface.scale(event.dpi);
        if (const std::string why = surface.frames(); !why.empty()) fail(n, why);
        deliver(game, surface, {Event::resize}, n);
        break;
    }
  }
  surfacecalls += surface.calls();
  surfaceboxes += surface.boxes();
  return 0;
}
