// Morvane in a web page: reads no command line, shows the page's host and
// hands its events to the game. The page calls morvane_start() once the
// game's code has started; it returns once the first game has begun, and the
// page goes on delivering the game's events. It is no main(): a main that
// returns would have the runtime throw its exit status back through the
// page's start, which costs a throw's time on a slow phone.
#include <emscripten/emscripten.h>

#include "control/spokenform.h"
#include "hosts/web/webhost.h"
#include "rules/systemchance.h"

extern "C" EMSCRIPTEN_KEEPALIVE void morvane_start() {
  // They live as long as the page.
  static morvane::WebHost host;
  static morvane::SystemClock clock;
  static morvane::TwisterGenerator generator;
  static morvane::Spokenform game(host, host, clock, generator);
  host.show(game);
}
