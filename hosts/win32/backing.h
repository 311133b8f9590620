// Backing: the Win32 window's picture at one display scale. The game's
// painting goes into a bitmap of device pixels (a top-down DIB section, 32 bits
// a pixel, 0x00RRGGBB) that lives as long as the window; a paint shows part of
// it with the frame of the well, the white help box and the two labels drawn
// over it, as child controls would be, composed in a second bitmap so that the
// screen gets it in one copy. The labels' fonts are made at the same scale.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "display/twips.h"
#include "hosts/win32/owned.h"

namespace morvane {

struct Colour;

class Backing {
 public:
  // Chooses the labels' face: "ＭＳ Ｐゴシック" where it is installed, otherwise
  // the first Japanese gothic that is. Holds no picture until match().
  Backing();

  // Bitmaps of `width` × `height` device pixels compatible with `window`, the
  // old picture stretched onto the new one until the game paints it anew, and
  // the fonts at `ratio` device pixels a logical pixel. False, the old picture
  // kept, where the system cannot make them.
  bool match(HWND window, int width, int height, double ratio);

  int width() const { return width_; }
  int height() const { return height_; }
  // The device pixels, top row first.
  const std::uint32_t* pixels() const { return bits_; }

  // Paints device pixels of the box (both corners included; clipped to the
  // bitmap) in `colour`.
  void fill(const Pixelbox& device, Colour colour);
  // The whole picture black.
  void wipe();

  // Puts `area` of the picture on `target`, the shapes and the labels with
  // their texts over it.
  void show(HDC target, const RECT& area, const std::wstring& label2,
            const std::wstring& label6) const;

 private:
  double ratio_ = 1.0;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t* bits_ = nullptr;
  std::wstring face_;
  // The bitmaps are declared before the device contexts that hold them
  // selected, so that those are deleted first.
  Gdiobject<HBITMAP> bitmap_;
  Gdiobject<HBITMAP> composed_;
  Gdiobject<HFONT> label2font_;
  Gdiobject<HFONT> label6font_;
  // The game's picture, and the one a paint composes.
  Memorydc backing_;
  Memorydc shown_;
};

}  // namespace morvane
