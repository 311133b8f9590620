// Morvane in a web page: reads no command line, shows the page's host and
// hands its events to the game. main() returns once the first game has begun;
// the runtime stays, and the page goes on delivering the game's events.
#include "control/spokenform.h"
#include "hosts/web/webhost.h"
#include "rules/systemchance.h"

int main() {
  // They live as long as the page.
  static morvane::WebHost host;
  static morvane::SystemClock clock;
  static morvane::TwisterGenerator generator;
  static morvane::Spokenform game(host, host, clock, generator);
  host.show(game);
  return 0;
}
