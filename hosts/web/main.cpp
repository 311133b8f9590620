// Morvane in a web page: Formmain over the page's host. main() starts the
// first game; the page then delivers Timer1's ticks, the keys and the page's
// being shown again through the functions below.
#include <emscripten/emscripten.h>

#include "control/spokenform.h"
#include "display/drawing.h"
#include "hosts/web/webhost.h"
#include "rules/systemchance.h"

namespace {

morvane::WebHost* host = nullptr;
morvane::Spokenform* game = nullptr;

}  // namespace

EM_JS(void, page_start, (), { Module.page.start(); });

extern "C" {

EMSCRIPTEN_KEEPALIVE void morvane_tick() { game->tick(); }

EMSCRIPTEN_KEEPALIVE void morvane_keydown(int keycode, int shift) { game->keydown(keycode, shift); }

EMSCRIPTEN_KEEPALIVE void morvane_resized() { game->resized(); }

// The page's scale changed (a zoom, another screen, a turn of the phone): the
// canvases follow, black, and the game's picture is drawn on them at once (the
// settled blocks and the piece, all the game's canvas holds), then the settled
// blocks are repainted at the next tick, as after any resize.
EMSCRIPTEN_KEEPALIVE void morvane_ratiochanged() {
  host->matchratio();
  const morvane::State& s = game->state();
  for (int i = 1; i <= s.blockcount; ++i) morvane::test(*host, s, i);
  morvane::display(*host, s);
  game->resized();
}
}

int main() {
  // They live as long as the page: main returns, the runtime stays.
  static morvane::WebHost webhost;
  static morvane::SystemClock clock;
  static morvane::TwisterGenerator generator;
  static morvane::Spokenform formmain(webhost, webhost, clock, generator);
  host = &webhost;
  game = &formmain;
  webhost.matchratio();
  formmain.load();
  // Shown: as the desktop's window does when it first shows.
  formmain.resized();
  page_start();
  return 0;
}
