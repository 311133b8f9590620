#include "hosts/web/webhost.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "display/layout.h"
#include "display/twips.h"

// The page's side, in page.js: Module.page. The bodies are JavaScript, which
// the C++ formatter would break.
// clang-format off
EM_JS(void, page_setup, (const char* caption, int period),
      { Module.page.setup(UTF8ToString(caption), period); });
EM_JS(void, page_style, (int label, int red, int green, int blue, const char* family, int pixels),
      { Module.page.style(label, red, green, blue, UTF8ToString(family), pixels); });
EM_JS(double, page_ratio, (), { return Module.page.ratio(); });
EM_JS(void, page_size, (int width, int height), { Module.page.size(width, height); });
EM_JS(void, page_fill, (int layer, int x, int y, int width, int height, int red, int green, int blue),
      { Module.page.fill(layer, x, y, width, height, red, green, blue); });
EM_JS(void, page_wipe, (), { Module.page.wipe(); });
EM_JS(void, page_place, (int label, double x, double y, double width, double height),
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
// clang-format on

namespace morvane {
namespace {

constexpr int gamelayer = 0;
constexpr int controlslayer = 1;

// Fills logical pixels (both corners included) on a layer, on the grid.
void filldevice(int layer, const Devicegrid& grid, const Pixelbox& p, Colour colour) {
  const Pixelbox d = grid.box(p);
  page_fill(layer, d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1, colour.red,
            colour.green, colour.blue);
}

// A box with a border one line wide on every side, as the desktop draws it.
void drawshape(const Devicegrid& grid, const layout::Rect& place, Colour border,
               const Colour* fill) {
  const Pixelbox d = grid.box(layout::pixels(place));
  const int left = d.left, top = d.top, right = d.right, bottom = d.bottom;
  const int width = right - left + 1, height = bottom - top + 1, line = grid.line();
  const auto box = [&](int x, int y, int w, int h, Colour c) {
    page_fill(controlslayer, x, y, w, h, c.red, c.green, c.blue);
  };
  if (fill) box(left, top, width, height, *fill);
  box(left, top, width, line, border);
  box(left, bottom - line + 1, width, line, border);
  box(left, top, line, height, border);
  box(right - line + 1, top, line, height, border);
}

// A label's colour and its font, set in CSS pixels as the desktop sets it in
// pixels: so many points at 96 dots per inch.
void stylelabel(Label label, Colour colour, int points) {
  page_style(static_cast<int>(label), colour.red, colour.green, colour.blue,
             std::string(layout::Label2font).c_str(), pointpixels(points));
}

// Places a label at its logical pixels, snapped to the grid, in CSS pixels.
void placelabel(Label label, const Devicegrid& grid, const layout::Rect& place) {
  const Pixelbox p = layout::pixels(place);
  const double left = grid.at(p.left), top = grid.at(p.top);
  page_place(static_cast<int>(label), left / grid.ratio, top / grid.ratio,
             (grid.at(p.right + 1) - left) / grid.ratio,
             (grid.at(p.bottom + 1) - top) / grid.ratio);
}

}  // namespace

WebHost::WebHost() {
  page_setup(std::string(layout::caption).c_str(), layout::Timer1interval);
  stylelabel(Label::Label2, layout::Label2text, layout::Label2points);
  stylelabel(Label::Label6, layout::Label6text, layout::Label6points);
  setcaption(Label::Label2, std::string(layout::Label2designtext));
  setcaption(Label::Label6, std::string(layout::Label6designtext));
  page_names(std::string(layout::caption).c_str(), std::string(layout::wellname).c_str(),
             std::string(layout::welldescription).c_str());
}

void WebHost::matchratio() {
  ratio_ = page_ratio();
  const Devicegrid grid{ratio_};
  // The canvases keep their picture, scaled, while they change size.
  page_size(static_cast<int>(std::ceil(topixels(layout::clientwidth) * ratio_)),
            static_cast<int>(std::ceil(topixels(layout::clientheight) * ratio_)));
  drawshape(grid, layout::Shape1, layout::Shape1border, nullptr);
  drawshape(grid, layout::Shape2, layout::Shape2border, &layout::Shape2fill);
  placelabel(Label::Label2, grid, layout::Label2);
  placelabel(Label::Label6, grid, layout::Label6);
}

void WebHost::fillpixels(int left, int top, int right, int bottom, Colour colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, topixels(layout::clientwidth) - 1);
  bottom = std::min(bottom, topixels(layout::clientheight) - 1);
  if (left > right || top > bottom) return;
  filldevice(gamelayer, Devicegrid{ratio_}, {left, top, right, bottom}, colour);
}

void WebHost::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  const Pixelbox b = span(x1, y1, x2, y2);
  fillpixels(b.left, b.top, b.right, b.bottom, colour);
}

void WebHost::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  lineboxes(x1, y1, x2, y2,
            [&](const Pixelbox& b) { fillpixels(b.left, b.top, b.right, b.bottom, colour); });
}

void WebHost::repaint() { page_wipe(); }

void WebHost::setcaption(Label label, const std::string& text) {
  page_settext(static_cast<int>(label), text.c_str());
}

bool WebHost::timerenabled() const { return page_timerenabled() != 0; }

void WebHost::timerenabled(bool enabled) {
  // Only P turns Timer1 off and on again: a pause, a resumption.
  if (enabled != timerenabled()) {
    page_announce(std::string(enabled ? layout::resumedtext : layout::pausedtext).c_str());
  }
  page_settimer(enabled ? 1 : 0);
}

void WebHost::messagebox(const std::string& text) {
  page_messagebox(std::string(layout::messagetitle).c_str(), text.c_str());
}

void WebHost::endprogram() {
  page_end();
  // Unwinds the game's call stack back to the page and stops the runtime:
  // nothing of the game runs after it.
  emscripten_force_exit(0);
}

}  // namespace morvane
