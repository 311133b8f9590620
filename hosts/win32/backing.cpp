#include "hosts/win32/backing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "display/host.h"
#include "display/layout.h"
#include "hosts/win32/gothic.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

COLORREF colorref(Colour c) { return RGB(c.red, c.green, c.blue); }

// A pixel of the backing bitmap: blue in the low byte.
std::uint32_t pixel(Colour c) {
  return static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
         c.blue;
}

RECT rect(const Pixelbox& b) { return {b.left, b.top, b.right + 1, b.bottom + 1}; }

// A font of the face whose em is `pixels` high (a character height, as Qt's
// pixel size is; not the height of the cell).
Gdiobject<HFONT> makefont(std::wstring_view face, int pixels) {
  LOGFONTW font{};
  font.lfHeight = -pixels;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), length, font.lfFaceName);
  return Gdiobject<HFONT>(CreateFontIndirectW(&font));
}

// Whether the face draws every character of `text` with a glyph of its own.
bool covers(HDC dc, const wchar_t* face, const std::wstring& text) {
  const Gdiobject<HFONT> font = makefont(face, 24);
  if (!font) return false;
  const Selected selected(dc, font.get());
  std::wstring printable;
  for (const wchar_t c : text)
    if (c != L'\r' && c != L'\n') printable += c;
  std::vector<WORD> indices(printable.size());
  const DWORD done = GetGlyphIndicesW(dc, printable.c_str(), static_cast<int>(printable.size()),
                                      indices.data(), GGI_MARK_NONEXISTING_GLYPHS);
  return done == printable.size() &&
         std::none_of(indices.begin(), indices.end(), [](WORD i) { return i == 0xffff; });
}

// The program's own gothic; where it has none, the score label's face,
// "ＭＳ Ｐゴシック", where it is installed; otherwise the first Japanese gothic
// that is, so that the help's kana never show as boxes.
std::wstring gothic() {
  const std::wstring asked = widen(layout::Label2font);
  const std::wstring texts =
      widen(layout::helptext) + widen(layout::caption) + L"SCORE : 0123456789";
  const Windowdc screen(nullptr);
  if (loadgothic() && covers(screen.get(), carriedgothic, texts)) return carriedgothic;
  static constexpr const wchar_t* fallbacks[] = {
      L"MS PGothic",   L"Yu Gothic UI", L"Meiryo UI",  L"Yu Gothic",       L"Meiryo",
      L"MS UI Gothic", L"MS Gothic",    L"IPAPGothic", L"Noto Sans CJK JP"};
  if (covers(screen.get(), asked.c_str(), texts)) return asked;
  for (const wchar_t* face : fallbacks)
    if (covers(screen.get(), face, texts)) return face;
  return asked;
}

}  // namespace

Backing::Backing() : face_(gothic()) {}

bool Backing::match(HWND window, const Surface& surface) {
  const int width = surface.width(), height = surface.height();
  const double ratio = surface.grid().ratio;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Gdiobject<HBITMAP> fresh(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!fresh) return false;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  std::fill(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
            0u);
  const Windowdc screen(window);
  Gdiobject<HBITMAP> composed(CreateCompatibleBitmap(screen.get(), width, height));
  if (!composed) return false;

  if (!backing_) {
    backing_.reset(CreateCompatibleDC(screen.get()));
    shown_.reset(CreateCompatibleDC(screen.get()));
    if (!backing_ || !shown_) return false;
  }
  if (bitmap_) {
    // The old picture, stretched onto the new grid until the game paints it
    // anew.
    const Memorydc fresher(CreateCompatibleDC(backing_.get()));
    const Selected held(fresher.get(), fresh.get());
    SetStretchBltMode(fresher.get(), COLORONCOLOR);
    StretchBlt(fresher.get(), 0, 0, width, height, backing_.get(), 0, 0, width_, height_, SRCCOPY);
  }
  // Selected first: a bitmap is freed only once no device context holds it.
  SelectObject(backing_.get(), fresh.get());
  bitmap_ = std::move(fresh);
  SelectObject(shown_.get(), composed.get());
  composed_ = std::move(composed);
  bits_ = pixels;
  width_ = width;
  height_ = height;

  // In pixels at 96 dots per inch, scaled as the window is: the texts fit
  // their boxes as the Qt window's do.
  label2font_ =
      makefont(face_, static_cast<int>(std::lround(pointpixels(layout::Label2points) * ratio)));
  label6font_ =
      makefont(face_, static_cast<int>(std::lround(pointpixels(layout::Label6points) * ratio)));
  return true;
}

void Backing::fill(const Pixelbox& box, Colour colour) {
  GdiFlush();
  const std::uint32_t value = pixel(colour);
  for (int y = box.top; y <= box.bottom; ++y) {
    std::uint32_t* row = bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    std::fill(row + box.left, row + box.right + 1, value);
  }
  touch(box);
}

void Backing::wipe() {
  GdiFlush();
  std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
            0u);
  touched_ = {0, 0, width_, height_};
}

void Backing::touch(const Pixelbox& box) {
  const RECT area = rect(box);
  UnionRect(&touched_, &touched_, &area);
}

std::optional<RECT> Backing::taketouched() {
  if (IsRectEmpty(&touched_)) return std::nullopt;
  const RECT taken = touched_;
  SetRectEmpty(&touched_);
  return taken;
}

void Backing::show(HDC target, const RECT& area, const Surface& surface, const std::wstring& label2,
                   const std::wstring& label6) const {
  const int w = area.right - area.left, h = area.bottom - area.top;

  // Only what meets the area is drawn: a tick or a key repaints a few cells
  // of the well, which meet neither the shapes' borders nor the labels, and
  // is copied straight from the backing bitmap.
  const auto meets = [&](const RECT& r) {
    RECT common;
    return IntersectRect(&common, &r, &area) != 0;
  };
  // Calls paint(r, colour) for each box of the shapes that meets the area, in
  // their order; true if any does.
  const auto solids = [&](auto&& paint) {
    bool any = false;
    surface.paintshapes([&](const Devicefill& solid) {
      const RECT r = rect(solid.box);
      if (!meets(r)) return;
      any = true;
      paint(r, solid.colour);
    });
    return any;
  };
  RECT place6 = rect(surface.label(Label::Label6));
  RECT place2 = rect(surface.label(Label::Label2));
  const bool text6 = meets(place6), text2 = meets(place2);
  if (!solids([](const RECT&, Colour) {}) && !text6 && !text2) {
    BitBlt(target, area.left, area.top, w, h, backing_.get(), area.left, area.top, SRCCOPY);
    return;
  }

  const HDC composing = shown_.get();
  BitBlt(composing, area.left, area.top, w, h, backing_.get(), area.left, area.top, SRCCOPY);
  {
    const Gdiobject<HRGN> clip(CreateRectRgnIndirect(&area));
    SelectClipRgn(composing, clip.get());
  }
  solids([&](const RECT& r, Colour colour) {
    const Gdiobject<HBRUSH> brush(CreateSolidBrush(colorref(colour)));
    FillRect(composing, &r, brush.get());
  });
  SetBkMode(composing, TRANSPARENT);
  const auto label = [&](RECT& r, HFONT font, Colour colour, const std::wstring& text) {
    const Selected selected(composing, font);
    SetTextColor(composing, colorref(colour));
    DrawTextW(composing, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_TOP | DT_NOPREFIX);
  };
  if (text6) label(place6, label6font_.get(), layout::Label6text, label6);
  if (text2) label(place2, label2font_.get(), layout::Label2text, label2);
  SelectClipRgn(composing, nullptr);

  BitBlt(target, area.left, area.top, w, h, composing, area.left, area.top, SRCCOPY);
}

}  // namespace morvane
