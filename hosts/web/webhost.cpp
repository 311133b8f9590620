#include "hosts/web/webhost.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "display/layout.h"
#include "display/twips.h"
#include "rules/start.h"

// The page's side, in page/*.js: Module.page. The bodies are JavaScript, which
// the C++ formatter would break.
// clang-format off
EM_JS(void, page_setup, (const char* caption, int period, int width, int height, int cell, int bar),
      { Module.page.setup(UTF8ToString(caption), period, width, height, cell, bar); });
EM_JS(void, page_style, (int label, int red, int green, int blue, const char* family, int pixels,
                         int line),
      { Module.page.style(label, red, green, blue, UTF8ToString(family), pixels, line); });
EM_JS(double, page_ratio, (), { return Module.page.ratio(); });
EM_JS(void, page_size, (int width, int height), { Module.page.size(width, height); });
EM_JS(void, page_fill, (int layer, int x, int y, int width, int height, int red, int green, int blue),
      { Module.page.fill(layer, x, y, width, height, red, green, blue); });
EM_JS(void, page_wipe, (), { Module.page.wipe(); });
EM_JS(void, page_place, (int label, int x, int y, int width, int height),
      { Module.page.place(label, x, y, width, height); });
EM_JS(void, page_settext, (int label, const char* text),
      { Module.page.settext(label, UTF8ToString(text)); });
EM_JS(void, page_names, (const char* caption, const char* well, const char* description), {
  Module.page.names(UTF8ToString(caption), UTF8ToString(well), UTF8ToString(description));
});
EM_JS(void, page_announce, (const char* text), { Module.page.announce(UTF8ToString(text)); });
EM_JS(int, page_timerenabled, (), { return Module.page.timerenabled() ? 1 : 0; });
EM_JS(void, page_settimer, (int enabled), { Module.page.settimer(enabled !== 0); });
EM_ASYNC_JS(void, page_messagebox, (const char* title, const char* text),
            { await Module.page.messagebox(UTF8ToString(title), UTF8ToString(text)); });
EM_JS(void, page_end, (), { Module.page.end(); });
EM_JS(void, page_start, (), { Module.page.start(); });
// Never resolved: the game's call stack is unwound (Asyncify) and never wound
// again, and nothing is thrown that a browser would report.
EM_ASYNC_JS(void, page_halt, (), { await new Promise(() => {}); });
// clang-format on

namespace morvane {
namespace {

// The host shown, and the game it hands the page's events to (show()): the
// page reaches them through the module's exports, below.
WebHost* shown = nullptr;
Events* game = nullptr;

// The canvas's layers: the game's picture, and the window's shapes above it.
constexpr int gamelayer = 0;
constexpr int controlslayer = 1;

// Fills a box of device pixels on a layer.
void fillbox(int layer, const Pixelbox& d, Colour colour) {
  page_fill(layer, d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1, colour.red,
            colour.green, colour.blue);
}

// A label's colour and its font, set in CSS pixels as the desktop sets it in
// pixels: so many points at 96 dots per inch; its line spacing in pixels, 0 for
// the font's own.
void stylelabel(Label label, Colour colour, int points, int line) {
  page_style(static_cast<int>(label), colour.red, colour.green, colour.blue,
             std::string(layout::Label2font).c_str(), pointpixels(points), line);
}

// Places a label at its box of device pixels.
void placelabel(Label label, const Surface& surface) {
  const Pixelbox d = surface.label(label);
  page_place(static_cast<int>(label), d.left, d.top, d.right + 1 - d.left, d.bottom + 1 - d.top);
}

}  // namespace

WebHost::WebHost() {
  // The page fits the window to a screen at whole device pixels a square.
  page_setup(std::string(layout::caption).c_str(), layout::Timer1interval,
             topixels(layout::clientwidth), topixels(layout::clientheight), topixels(startcell),
             layout::titlebarheight);
  stylelabel(Label::Label2, layout::Label2text, layout::Label2points, 0);
  stylelabel(Label::Label6, layout::Label6text, layout::Label6points, layout::Label6linepixels);
  setcaption(Label::Label2, std::string(layout::Label2designtext));
  setcaption(Label::Label6, std::string(layout::Label6designtext));
  page_names(std::string(layout::caption).c_str(), std::string(layout::wellname).c_str(),
             std::string(layout::welldescription).c_str());
}

void WebHost::show(Events& events) {
  shown = this;
  game = &events;
  matchratio();
  events.load();
  // Shown: as the desktop's window does when it first shows.
  events.resized();
  page_start();
}

void WebHost::rescale() {
  matchratio();
  game->rescaled();
}

void WebHost::matchratio() {
  surface_.scale(page_ratio());
  // The canvas comes back black at its new size: its shapes first, then the
  // game's picture (resized(), rescaled()).
  page_size(surface_.width(), surface_.height());
  surface_.paintshapes(
      [](const Devicefill& part) { fillbox(controlslayer, part.box, part.colour); });
  placelabel(Label::Label2, surface_);
  placelabel(Label::Label6, surface_);
}

void WebHost::fill(const Pixelbox& box, Colour colour) { fillbox(gamelayer, box, colour); }

void WebHost::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  surface_.fillrect(x1, y1, x2, y2, colour);
}

void WebHost::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  surface_.drawline(x1, y1, x2, y2, colour);
}

void WebHost::repaint() { page_wipe(); }

void WebHost::setcaption(Label label, const std::string& text) {
  page_settext(static_cast<int>(label), text.c_str());
}

bool WebHost::timerenabled() const { return page_timerenabled() != 0; }

void WebHost::timerenabled(bool enabled) { page_settimer(enabled ? 1 : 0); }

void WebHost::announce(const std::string& text) { page_announce(text.c_str()); }

void WebHost::messagebox(const std::string& text) {
  page_messagebox(std::string(layout::messagetitle).c_str(), text.c_str());
}

void WebHost::endprogram() {
  page_end();
  // Unwinds the game's call stack back to the page for good: nothing of the
  // game runs after it. (An exit would throw its status through the dialog's
  // promise, which Firefox reports as an uncaught exception even when the
  // page prevents it.)
  page_halt();
  std::abort();
}

}  // namespace morvane

// The page's events, as the page calls them (page/start.js). Every other host
// leaves the holding back of ticks and keys while the message box is open to
// the game; the page holds them itself (page.modal): the box suspends the
// game's call inside messagebox() under Asyncify, its stack unwound into the
// page, and a call into the game's code while that one is suspended is not
// one Asyncify can run safely.
extern "C" {

EMSCRIPTEN_KEEPALIVE void morvane_tick() { morvane::game->tick(); }

EMSCRIPTEN_KEEPALIVE void morvane_keydown(int keycode, int shift) {
  morvane::game->keydown(keycode, shift);
}

EMSCRIPTEN_KEEPALIVE void morvane_resized() { morvane::game->resized(); }

EMSCRIPTEN_KEEPALIVE void morvane_ratiochanged() { morvane::shown->rescale(); }
}
