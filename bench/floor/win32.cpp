// The Windows floor: the least a bare Win32 window costs that does the game's
// shape of work, to hold morvane.exe's start-up and idle figures against
// (bench/winecompare.py).
//
// One fixed black window with a client area of 573 × 422 pixels, centred on
// the work area, captioned like the game; a white frame round a well, the
// white help box with its five lines, and a cyan score in the same gothic as
// the game's, all drawn once into a backing bitmap. A 250 ms timer moves a
// piece of four squares down the well through that bitmap, a row a tick, and
// Left and Right move it sideways; each step draws into the bitmap and
// invalidates the rectangle it touched, and a paint copies the invalid part of
// the bitmap to the window. No game, no icon, no message box. Its sizes,
// places, colours, fonts, texts and period are the game's own, from
// display/layout.h (compile-time values: no code of the game is linked in).
#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "display/layout.h"
#include "display/twips.h"
#include "rules/start.h"
#include "rules/state.h"

namespace {

namespace layout = morvane::layout;
using morvane::topixels;

constexpr int width = topixels(layout::clientwidth);
constexpr int height = topixels(layout::clientheight);
constexpr int cell = topixels(morvane::startcell);
constexpr int wellleft = topixels(morvane::startwellleft);
constexpr UINT_PTR timerid = 1;

std::wstring wide(std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::wstring made(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, made.data(), static_cast<int>(made.size()));
  return made;
}

COLORREF colourref(morvane::Colour c) { return RGB(c.red, c.green, c.blue); }

// The pixels a control covers, as a rectangle that excludes its right and
// bottom edges.
RECT place(const layout::Rect& r) {
  const morvane::Pixelbox box = layout::pixels(r);
  return {box.left, box.top, box.right + 1, box.bottom + 1};
}

HDC backing = nullptr;
int column = 4;
int row = 0;

void fill(const RECT& r, COLORREF colour) {
  SetDCBrushColor(backing, colour);
  FillRect(backing, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void outline(const RECT& r, COLORREF colour) {
  SetDCBrushColor(backing, colour);
  FrameRect(backing, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

HFONT gothic(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, wide(layout::Label2font).c_str());
}

void text(RECT where, int pixels, COLORREF colour, const std::wstring& what) {
  const HFONT font = gothic(pixels);
  const HGDIOBJ old = SelectObject(backing, font);
  SetTextColor(backing, colour);
  SetBkMode(backing, TRANSPARENT);
  DrawTextW(backing, what.c_str(), -1, &where, DT_LEFT | DT_TOP | DT_NOPREFIX);
  SelectObject(backing, old);
  DeleteObject(font);
}

// The still picture: black, the well's frame, the help box and the score.
void background() {
  fill({0, 0, width, height}, RGB(0, 0, 0));
  outline(place(layout::Shape1), colourref(layout::Shape1border));
  fill(place(layout::Shape2), colourref(layout::Shape2fill));
  outline(place(layout::Shape2), colourref(layout::Shape2border));
  text(place(layout::Label6), morvane::pointpixels(layout::Label6points),
       colourref(layout::Label6text), wide(layout::helptext));
  text(place(layout::Label2), morvane::pointpixels(layout::Label2points),
       colourref(layout::Label2text), wide(layout::Label2designtext));
}

// The piece, an L of four squares, each a tile with a black outline; returns
// the rectangle it covers.
RECT piece(COLORREF colour) {
  static constexpr std::array<POINT, 4> squares{{{0, 0}, {0, 1}, {0, 2}, {1, 2}}};
  RECT touched{};
  for (const POINT s : squares) {
    const int x = wellleft + (column + static_cast<int>(s.x)) * cell;
    const int y = ((row + static_cast<int>(s.y)) % morvane::wellrows) * cell;
    const RECT tile{x, y, x + cell + 1, y + cell + 1};
    fill(tile, colour);
    outline(tile, RGB(0, 0, 0));
    UnionRect(&touched, &touched, &tile);
  }
  return touched;
}

// Erases the piece, moves it by (dx, dy) cells, wrapping at the well's edges,
// and draws it again: one invalid rectangle a step.
void step(HWND window, int dx, int dy) {
  RECT touched = piece(RGB(0, 0, 0));
  constexpr int columns = morvane::wellcolumns - 1;  // where the L, two wide, fits
  column = (column + dx + columns) % columns;
  row = (row + dy) % morvane::wellrows;
  const RECT drawn = piece(RGB(240, 150, 40));
  UnionRect(&touched, &touched, &drawn);
  InvalidateRect(window, &touched, FALSE);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      const RECT& r = paint.rcPaint;
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backing, r.left, r.top,
             SRCCOPY);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      step(window, 0, 1);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_LEFT) step(window, -1, 0);
      if (wparam == VK_RIGHT) step(window, 1, 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = procedure;
  kind.hInstance = instance;
  kind.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  kind.lpszClassName = L"MorvaneFloor";
  if (!RegisterClassExW(&kind)) return 1;

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  const HWND window = CreateWindowExW(0, kind.lpszClassName, wide(layout::caption).c_str(), style,
                                      work.left + (work.right - work.left - w) / 2,
                                      work.top + (work.bottom - work.top - h) / 2, w, h, nullptr,
                                      nullptr, instance, nullptr);
  if (!window) return 1;

  const HDC screen = GetDC(window);
  backing = CreateCompatibleDC(screen);
  SelectObject(backing, CreateCompatibleBitmap(screen, width, height));
  ReleaseDC(window, screen);
  background();
  piece(RGB(240, 150, 40));

  SetTimer(window, timerid, layout::Timer1interval, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
