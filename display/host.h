// What Morvane needs of the windowing platform: an immediate drawing surface
// measured in twips, the two text labels, the tick timer, one modal message and
// the end of the program. The game talks to the world only through this
// interface; each host under hosts/ implements it (hosts/qt/ on Qt Widgets,
// hosts/web/ on a web page, hosts/win32/ on the Win32 API) and the tests use a
// recording fake.
//
// Positions are twips on the window's client area, origin top-left, y
// downwards; output outside the client area is clipped.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(Colour, Colour) = default;
};

// A colour from components 0..255.
constexpr Colour rgb(int red, int green, int blue) {
  return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
          static_cast<std::uint8_t>(blue)};
}

inline constexpr Colour black = rgb(0, 0, 0);

// The window's two text labels: the score and the key help.
enum class Label { Label2, Label6 };

class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  // Paints a solid rectangle covering both corner points, at once.
  virtual void fillrect(int x1, int y1, int x2, int y2, Colour colour) = 0;
  // Paints a one-pixel line covering both end points, at once.
  virtual void drawline(int x1, int y1, int x2, int y2, Colour colour) = 0;
  // Redraws the window now: black background and its controls, every earlier
  // drawing gone.
  virtual void repaint() = 0;
  // Sets the text (UTF-8) of a label.
  virtual void setcaption(Label label, const std::string& text) = 0;
  // Whether Timer1's tick is delivered, every layout::Timer1interval
  // milliseconds.
  virtual bool timerenabled() const = 0;
  virtual void timerenabled(bool enabled) = 0;
  // Shows a modal message titled "Morvane" with one OK button and no icon;
  // returns when the player dismisses it. The ticks and keys a platform goes
  // on delivering while it is open are the game's to hold back, not the
  // host's.
  virtual void messagebox(const std::string& text) = 0;
  // Ends the program at once with exit status 0; never returns.
  [[noreturn]] virtual void endprogram() = 0;
};

}  // namespace morvane
