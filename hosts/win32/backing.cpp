#include "hosts/win32/backing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "display/host.h"
#include "display/layout.h"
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

// The score label's face, "ＭＳ Ｐゴシック", where it is installed; otherwise the
// first Japanese gothic that is, so that the help's kana never show as boxes.
std::wstring gothic() {
  const std::wstring asked = widen(layout::Label2font);
  const std::wstring texts =
      widen(layout::helptext) + widen(layout::caption) + L"SCORE : 0123456789";
  static constexpr const wchar_t* fallbacks[] = {
      L"MS PGothic",   L"Yu Gothic UI", L"Meiryo UI",  L"Yu Gothic",       L"Meiryo",
      L"MS UI Gothic", L"MS Gothic",    L"IPAPGothic", L"Noto Sans CJK JP"};
  const Windowdc screen(nullptr);
  if (covers(screen.get(), asked.c_str(), texts)) return asked;
  for (const wchar_t* face : fallbacks)
    if (covers(screen.get(), face, texts)) return face;
  return asked;
}

// A solid box over the picture.
struct Solid {
  RECT r;
  Colour colour;
};

// A shape as Qt's frames are drawn: on the snapped device grid, the border
// one line wide on every side, over its fill if it has one (an empty box
// where it has none).
std::array<Solid, 5> shape(const Devicegrid& grid, const layout::Rect& place, Colour border,
                           const Colour* inside) {
  const RECT r = rect(grid.box(layout::pixels(place)));
  const int line = grid.line();
  return {{inside != nullptr ? Solid{r, *inside} : Solid{},
           {{r.left, r.top, r.right, r.top + line}, border},
           {{r.left, r.bottom - line, r.right, r.bottom}, border},
           {{r.left, r.top, r.left + line, r.bottom}, border},
           {{r.right - line, r.top, r.right, r.bottom}, border}}};
}

}  // namespace

Backing::Backing() : face_(gothic()) {}

bool Backing::match(HWND window, int width, int height, double ratio) {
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
  ratio_ = ratio;

  // In pixels at 96 dots per inch, scaled as the window is: the texts fit
  // their boxes as the Qt window's do.
  label2font_ =
      makefont(face_, static_cast<int>(std::lround(pointpixels(layout::Label2points) * ratio)));
  label6font_ =
      makefont(face_, static_cast<int>(std::lround(pointpixels(layout::Label6points) * ratio)));
  return true;
}

void Backing::fill(const Pixelbox& device, Colour colour) {
  const int left = std::max(device.left, 0), top = std::max(device.top, 0);
  const int right = std::min(device.right, width_ - 1);
  const int bottom = std::min(device.bottom, height_ - 1);
  if (left > right || top > bottom) return;
  GdiFlush();
  const std::uint32_t value = pixel(colour);
  for (int y = top; y <= bottom; ++y) {
    std::uint32_t* row = bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    std::fill(row + left, row + right + 1, value);
  }
}

void Backing::wipe() {
  GdiFlush();
  std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
            0u);
}

void Backing::show(HDC target, const RECT& area, const std::wstring& label2,
                   const std::wstring& label6) const {
  const int w = area.right - area.left, h = area.bottom - area.top;
  const Devicegrid grid{ratio_};

  // Only what meets the area is drawn: a tick or a key repaints a few cells
  // of the well, which meet neither the shapes' borders nor the labels, and
  // is copied straight from the backing bitmap.
  const auto meets = [&](const RECT& r) {
    RECT common;
    return IntersectRect(&common, &r, &area) != 0;
  };
  // The well's frame is a border alone: its inside is the picture's.
  const std::array<std::array<Solid, 5>, 2> shapes = {
      shape(grid, layout::Shape1, layout::Shape1border, nullptr),
      shape(grid, layout::Shape2, layout::Shape2border, &layout::Shape2fill)};
  bool overlaid = false;
  for (const auto& solids : shapes)
    for (const Solid& solid : solids) overlaid = overlaid || meets(solid.r);
  RECT place6 = rect(grid.box(layout::pixels(layout::Label6)));
  RECT place2 = rect(grid.box(layout::pixels(layout::Label2)));
  const bool text6 = meets(place6), text2 = meets(place2);
  if (!overlaid && !text6 && !text2) {
    BitBlt(target, area.left, area.top, w, h, backing_.get(), area.left, area.top, SRCCOPY);
    return;
  }

  const HDC composing = shown_.get();
  BitBlt(composing, area.left, area.top, w, h, backing_.get(), area.left, area.top, SRCCOPY);
  {
    const Gdiobject<HRGN> clip(CreateRectRgnIndirect(&area));
    SelectClipRgn(composing, clip.get());
  }
  for (const auto& solids : shapes) {
    for (const Solid& solid : solids) {
      if (!meets(solid.r)) continue;
      const Gdiobject<HBRUSH> brush(CreateSolidBrush(colorref(solid.colour)));
      FillRect(composing, &solid.r, brush.get());
    }
  }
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
