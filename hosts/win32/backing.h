// Backing: the Win32 window's picture at one display scale. The game's
// painting comes from the window's Surface (display/surface.h) as boxes of
// device pixels and goes into a bitmap (a top-down DIB section, 32 bits a
// pixel, 0x00RRGGBB) that lives as long as the window; what was touched since
// it was last taken is one rectangle. A paint shows part of the bitmap with the
// shapes and the two labels drawn over it, as child controls would be,
// composed in a second bitmap so that the screen gets it in one copy. The
// labels' fonts are made at the same scale.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "display/surface.h"
#include "hosts/win32/owned.h"

namespace morvane {

class Backing final : public Device {
 public:
  // Chooses the labels' face: the program's own gothic (hosts/win32/gothic.h);
  // where it has none, "ＭＳ Ｐゴシック" where it is installed, otherwise the
  // first Japanese gothic that is. Holds no picture until match().
  Backing();

  // Bitmaps of the surface's size compatible with `window`, the old picture
  // stretched onto the new one until the game paints it anew, and the fonts at
  // the surface's scale. False, the old picture kept, where the system cannot
  // make them.
  bool match(HWND window, const Surface& surface);

  int width() const { return width_; }
  int height() const { return height_; }
  // The device pixels, top row first.
  const std::uint32_t* pixels() const { return bits_; }

  void fill(const Pixelbox& box, Colour colour) override;
  // The whole picture black.
  void wipe();
  // Adds device pixels to what is to be shown again.
  void touch(const Pixelbox& box);
  // What was touched since the last time, if anything.
  std::optional<RECT> taketouched();

  // Puts `area` of the picture on `target`, the surface's shapes and labels
  // with their texts over it.
  void show(HDC target, const RECT& area, const Surface& surface, const std::wstring& label2,
            const std::wstring& label6) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::uint32_t* bits_ = nullptr;
  RECT touched_{};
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
