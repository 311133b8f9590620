// The window's scale and place: the dots per inch it is drawn at (the
// system's, or the one a test fixes), the frame around its client area at a
// scale, and the screen's work area it is centred on.
#pragma once

#include <windows.h>

#include <string>

namespace morvane {

// A caption, a system menu and a minimize button: no resizing, no maximize.
inline constexpr DWORD windowstyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The dots per inch that MORVANE_TEST_DPI names, for tests under Wine (which
// reports 96 everywhere): 0 where it is unset. It is taken whole, digits 0 to 9
// alone, from 96 to 480 (100 % to 500 %); anything else is refused, and
// `refused` says why.
unsigned testdpi(std::wstring& refused);
// The window's dots per inch: `fixed` where it is not 0, else the system's.
unsigned windowdpi(HWND window, unsigned fixed);
// The window's outer rectangle around a client area, at `dpi`.
RECT outside(int width, int height, unsigned dpi);
// The work area of the screen the window is on.
RECT workarea(HWND window);

}  // namespace morvane
