// The mapping from twips to logical pixels: 15 twips a pixel, as at 96 dots per
// inch, rounded to the nearest pixel; the pixels of a one-pixel line; and the
// logical pixel grid snapped to whole device pixels at a display scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvane {

inline constexpr int twipsperpixel = 15;

// The pixels of a font size in points, as at 96 dots per inch: 20 twips a
// point. Fonts are held in pixels so that a label's text fits its fixed box
// whatever the screen's dots per inch.
constexpr int pointpixels(int points) { return points * 20 / twipsperpixel; }

constexpr int topixels(int twips) {
  // Floor division of 2·twips + 15 by 30 rounds halves up, also below zero.
  const int twice = 2 * twips + twipsperpixel;
  const int divisor = 2 * twipsperpixel;
  return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
}

// A rectangle of whole pixels, both corners included.
struct Pixelbox {
  int left;
  int top;
  int right;
  int bottom;
  friend constexpr bool operator==(const Pixelbox&, const Pixelbox&) = default;
};

// The pixels spanned by two points in twips, both included: what a filled
// rectangle covers, and a level or upright line.
constexpr Pixelbox span(int x1, int y1, int x2, int y2) {
  const int px1 = topixels(x1), px2 = topixels(x2);
  const int py1 = topixels(y1), py2 = topixels(y2);
  return {std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2)};
}

// A logical pixel grid at a device-pixel ratio (1.5 at 150 %), snapped to
// whole device pixels once: logical pixel p starts at device pixel
// round(p · ratio), halves up, and a one-pixel line is the ratio's whole part
// (at least 1) wide everywhere, so that it never reaches into the next logical
// pixel. With cells of 20 logical pixels every cell is then the same number of
// device pixels (30 at 150 %, 25 at 125 %) wherever it lies, every line of one
// kind has one width, and no edge falls inside a device pixel.
struct Devicegrid {
  double ratio = 1.0;

  int at(int logical) const {
    return static_cast<int>(std::floor(static_cast<double>(logical) * ratio + 0.5));
  }
  int line() const { return std::max(1, static_cast<int>(std::floor(ratio + 1e-9))); }
  // The device pixels of logical pixels, both corners included: a last
  // logical pixel reaches one line into the device pixels.
  Pixelbox box(const Pixelbox& logical) const {
    return {at(logical.left), at(logical.top), at(logical.right) + line() - 1,
            at(logical.bottom) + line() - 1};
  }
  // The device pixels that logical pixels cover, both corners included: those
  // whose start lies in one of them.
  Pixelbox cover(const Pixelbox& logical) const {
    return {at(logical.left), at(logical.top), at(logical.right + 1) - 1,
            at(logical.bottom + 1) - 1};
  }
  // The logical pixels that device pixels reach into, both corners included.
  Pixelbox reach(const Pixelbox& device) const {
    const auto first = [&](int d) { return static_cast<int>(std::floor(d / ratio)); };
    const auto last = [&](int d) { return static_cast<int>(std::ceil((d + 1) / ratio)) - 1; };
    return {first(device.left), first(device.top), last(device.right), last(device.bottom)};
  }
};

// Calls plot(px, py) for each pixel of the line between two points in twips,
// both ends included (Bresenham).
template <typename Plot>
void linepixels(int x1, int y1, int x2, int y2, Plot&& plot) {
  int px = topixels(x1), py = topixels(y1);
  const int ex = topixels(x2), ey = topixels(y2);
  const int dx = std::abs(ex - px), dy = -std::abs(ey - py);
  const int sx = px < ex ? 1 : -1, sy = py < ey ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(px, py);
    if (px == ex && py == ey) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      px += sx;
    }
    if (twice <= dx) {
      error += dx;
      py += sy;
    }
  }
}

// Calls fill(box) for the pixels of the line between two points in twips,
// both ends included: a level or upright line (all the game draws) as the one
// box it spans, any other a box a pixel.
template <typename Fill>
void lineboxes(int x1, int y1, int x2, int y2, Fill&& fill) {
  if (topixels(x1) == topixels(x2) || topixels(y1) == topixels(y2)) {
    fill(span(x1, y1, x2, y2));
    return;
  }
  linepixels(x1, y1, x2, y2, [&](int px, int py) { fill(Pixelbox{px, py, px, py}); });
}

}  // namespace morvane
