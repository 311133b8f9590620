// The mapping from twips to logical pixels: 15 twips a pixel, as at 96 dots per
// inch, rounded to the nearest pixel.
#pragma once

namespace morvane {

inline constexpr int twipsperpixel = 15;

constexpr int topixels(int twips) {
  // Floor division of 2·twips + 15 by 30 rounds halves up, also below zero.
  const int twice = 2 * twips + twipsperpixel;
  const int divisor = 2 * twipsperpixel;
  return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
}

}  // namespace morvane
