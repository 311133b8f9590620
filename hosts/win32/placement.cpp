/*
 * Works out the window's scale and its place on the screen: dots per inch, outer rectangle and
 * usable desktop. Functions that older systems lack are looked up once and have a fallback. A
 * result of 0 from testdpi means no fixed scale, and windowdpi takes 0 in the same sense.
 */
#include "hosts/win32/placement.h"

#include <string_view>

#include "hosts/win32/lookup.h"
#include "hosts/win32/owned.h"

namespace morvane {
namespace {

// A function of user32 that older Windows lack, looked up at run time.
template <class Function>
Function user32(const char* name) {
  return lookup<Function>(GetModuleHandleW(L"user32.dll"), name);
}

}  // namespace

unsigned testdpi(std::wstring& refused) {
  constexpr unsigned lowest = 96, highest = 480;
  wchar_t text[8];
  // A length of 0 can mean an empty variable or none, and only the last error tells them apart, so
  // an old error is cleared first.
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableW(L"MORVANE_TEST_DPI", text, 8);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return 0;
  // The buffer holds seven characters and the null. For a longer value the length is the size
  // needed and the buffer is not to be read, so it counts as empty.
  const std::wstring_view asked(text, length < 8 ? length : 0);
  unsigned dpi = 0;
  bool digits = !asked.empty();
  for (const wchar_t c : asked) {
    digits = digits && c >= L'0' && c <= L'9';
    // "144" grows as 1, 14, 144; seven digits at most cannot overflow.
    if (digits) dpi = dpi * 10 + static_cast<unsigned>(c - L'0');
  }
  if (digits && dpi >= lowest && dpi <= highest) return dpi;
  refused = L"MORVANE_TEST_DPI " +
            (length < 8 ? L"'" + std::wstring(asked) + L"' is" : std::wstring(L"is")) +
            L" not a whole number of dots per inch from " + std::to_wstring(lowest) + L" to " +
            std::to_wstring(highest);
  return 0;
}

unsigned windowdpi(HWND window, unsigned fixed) {
  if (fixed != 0) return fixed;
  using Getdpi = UINT(WINAPI*)(HWND);
  static const auto getdpi = user32<Getdpi>("GetDpiForWindow");
  if (getdpi != nullptr) {
    if (const UINT dpi = getdpi(window); dpi != 0) return dpi;
  }
  const Windowdc screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

RECT outside(int width, int height, unsigned dpi) {
  RECT r{0, 0, width, height};
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = user32<Adjust>("AdjustWindowRectExForDpi");
  // The fallback knows no dpi and gives the frame at the system's scale.
  if (adjust == nullptr || !adjust(&r, windowstyle, FALSE, 0, dpi))
    AdjustWindowRectEx(&r, windowstyle, FALSE, 0);
  return r;
}

RECT workarea(HWND window) {
  MONITORINFO screen{};
  // GetMonitorInfoW fails unless the size is set beforehand.
  screen.cbSize = sizeof screen;
  RECT area{};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen)) {
    area = screen.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  return area;
}

}  // namespace morvane
