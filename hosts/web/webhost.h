// WebHost: the Host over a web page. The page (page/*.js, index.html) holds one
// canvas with the window's size in CSS pixels and a backing store of device
// pixels, in two layers: the game's picture, and above it the frame of the well
// and the white help box (the page keeps them above whatever the game fills);
// the two labels are text elements above it. Drawing goes into the picture at
// once and stays there until repaint() wipes it.
//
// The game's drawing becomes boxes of device pixels through the host's
// Surface (display/surface.h), on the grid snapped to the page's device-pixel
// ratio, so every edge falls on a whole device pixel at any zoom. Timer1, the keys and the
// message dialog live on the page; it holds back every tick and key while the
// dialog is open and after the game has ended.
//
// The page's events reach the game through the Events that show() is given
// (control/events.h), by the functions the module exports (webhost.cpp): the
// tick of Timer1, a key, the page shown again (resized) and a change of its
// device-pixel ratio (the canvas follows, black: rescaled).
//
// For screen readers the page makes the game area an application named by the
// caption and holding the focus, the canvas an image named as the well; it is
// also the game's Listener: what display/Spoken works out (a score, a pause, a
// resumption, a new game) the page says through its announcements (page/spoken.js).
#pragma once

#include <string>

#include "control/events.h"
#include "display/host.h"
#include "display/spoken.h"
#include "display/surface.h"

namespace morvane {

class WebHost final : public Host, public Listener, private Device {
 public:
  // Gives the page the window's caption, Timer1's period, the labels' colours,
  // fonts and design texts, and the names a screen reader tells (the game
  // area's and the well's), all from the layout.
  WebHost();

  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override;
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override;
  void repaint() override;
  void setcaption(Label label, const std::string& text) override;
  bool timerenabled() const override;
  void timerenabled(bool enabled) override;
  // Opens the page's modal dialog and returns when the player has pressed OK
  // (or Esc): the call is suspended meanwhile (Asyncify) and the page goes on.
  void messagebox(const std::string& text) override;
  // Stops Timer1 and the keys for good, keeps the last picture and says under
  // the window that the game has ended; the page stays.
  [[noreturn]] void endprogram() override;

  // The browser tells a screen reader, if one runs, what the page says.
  bool listening() const override { return true; }
  void announce(const std::string& text) override;

  // Hands the page's events to `game` from now on, beginning with load() and
  // resized() (the page shows at once), and starts Timer1 and the keys.
  void show(Events& events);
  // The page's device-pixel ratio changed: the canvas follows and the game
  // draws its picture on it.
  void rescale();

 private:
  // Sizes the canvas for the page's present device-pixel ratio and draws
  // the frame of the well and the help box anew.
  void matchratio();

  // Fills a box of the game's picture.
  void fill(const Pixelbox& box, Colour colour) override;

  Surface surface_{*this};
};

}  // namespace morvane
