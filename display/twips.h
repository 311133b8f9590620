// The mapping from twips to logical pixels: 15 twips a pixel, as at 96 dots per
// inch, rounded to the nearest pixel; and the pixels of a one-pixel line.
#pragma once

#include <cstdlib>

namespace morvane {

inline constexpr int twipsperpixel = 15;

constexpr int topixels(int twips) {
  // Floor division of 2·twips + 15 by 30 rounds halves up, also below zero.
  const int twice = 2 * twips + twipsperpixel;
  const int divisor = 2 * twipsperpixel;
  return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
}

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

}  // namespace morvane
