#include "hosts/win32/win32host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string_view>
#include <vector>

#include "display/layout.h"
#include "display/twips.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

constexpr wchar_t classname[] = L"Formmain";
// The WM_TIMER that looks for Timer1's ticks while a loop of the system's
// runs, and how often it looks.
constexpr UINT_PTR lookingtimer = 1;
constexpr UINT lookingperiod = USER_TIMER_MINIMUM;
// Windows 10 1803 and later: a timer to the millisecond, not to the system tick.
constexpr DWORD highresolution = 0x2;
constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int logicalwidth = topixels(layout::clientwidth);
constexpr int logicalheight = topixels(layout::clientheight);

// A function of user32 that older Windows lack, looked up at run time.
template <class Function>
Function user32(const char* name) {
  const HMODULE module = GetModuleHandleW(L"user32.dll");
  if (module == nullptr) return nullptr;
  // Through a function type of no arguments: the cast between two function
  // types is then the documented way from GetProcAddress's result.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The dots per inch the window is drawn at: the window's own, or where the
// environment names one in MORVANE_TEST_DPI (for tests under Wine, which
// reports 96 everywhere), that one.
unsigned testdpi() {
  wchar_t text[16];
  const DWORD length = GetEnvironmentVariableW(L"MORVANE_TEST_DPI", text, 16);
  if (length == 0 || length >= 16) return 0;
  const long asked = std::wcstol(text, nullptr, 10);
  return asked >= 96 && asked <= 960 ? static_cast<unsigned>(asked) : 0;
}

unsigned windowdpi(HWND window) {
  if (const unsigned dpi = testdpi(); dpi != 0) return dpi;
  using Getdpi = UINT(WINAPI*)(HWND);
  static const auto getdpi = user32<Getdpi>("GetDpiForWindow");
  if (getdpi != nullptr) {
    if (const UINT dpi = getdpi(window); dpi != 0) return dpi;
  }
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

// The window's outer rectangle around a client area, at `dpi`.
RECT outside(int width, int height, unsigned dpi) {
  RECT r{0, 0, width, height};
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = user32<Adjust>("AdjustWindowRectExForDpi");
  if (adjust == nullptr || !adjust(&r, style, FALSE, 0, dpi))
    AdjustWindowRectEx(&r, style, FALSE, 0);
  return r;
}

COLORREF colorref(Colour c) { return RGB(c.red, c.green, c.blue); }

// A pixel of the backing bitmap: blue in the low byte.
std::uint32_t pixel(Colour c) {
  return static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
         c.blue;
}

RECT rect(const Pixelbox& b) { return {b.left, b.top, b.right + 1, b.bottom + 1}; }

int shiftstate() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// A font of the face whose em is `pixels` high (a character height, as Qt's
// pixel size is; not the height of the cell).
HFONT makefont(std::wstring_view face, int pixels) {
  LOGFONTW font{};
  font.lfHeight = -pixels;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), length, font.lfFaceName);
  return CreateFontIndirectW(&font);
}

// Whether the face draws every character of `text` with a glyph of its own.
bool covers(HDC dc, const wchar_t* face, const std::wstring& text) {
  const HFONT font = makefont(face, 24);
  if (font == nullptr) return false;
  const HGDIOBJ old = SelectObject(dc, font);
  std::wstring printable;
  for (const wchar_t c : text)
    if (c != L'\r' && c != L'\n') printable += c;
  std::vector<WORD> indices(printable.size());
  const DWORD done = GetGlyphIndicesW(dc, printable.c_str(), static_cast<int>(printable.size()),
                                      indices.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  DeleteObject(font);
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
  const HDC dc = GetDC(nullptr);
  std::wstring chosen = asked;
  if (!covers(dc, asked.c_str(), texts)) {
    for (const wchar_t* face : fallbacks) {
      if (covers(dc, face, texts)) {
        chosen = face;
        break;
      }
    }
  }
  ReleaseDC(nullptr, dc);
  return chosen;
}

}  // namespace

// The labels' fonts at the window's present scale.
struct Win32Host::Fonts {
  std::wstring face;
  HFONT label2 = nullptr;
  HFONT label6 = nullptr;
  // The device contexts the backing and the shown picture are drawn in.
  HDC backing = nullptr;
  HDC shown = nullptr;
  HBITMAP shownbitmap = nullptr;

  void release() {
    if (label2) DeleteObject(label2);
    if (label6) DeleteObject(label6);
    label2 = label6 = nullptr;
  }
  ~Fonts() {
    release();
    if (backing) DeleteDC(backing);
    if (shown) DeleteDC(shown);
    if (shownbitmap) DeleteObject(shownbitmap);
  }
};

std::unique_ptr<Win32Host> Win32Host::open(HINSTANCE instance, std::wstring& failure) {
  std::unique_ptr<Win32Host> host(new Win32Host());
  host->fonts_ = std::make_unique<Fonts>();
  host->fonts_->face = gothic();

  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = windowproc;
  type.hInstance = instance;
  type.hIcon =
      static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  type.hIconSm = static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  type.lpszClassName = classname;
  if (RegisterClassExW(&type) == 0) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  const std::wstring caption = widen(layout::caption);
  const HWND window =
      CreateWindowExW(0, classname, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                      logicalwidth, logicalheight, nullptr, nullptr, instance, host.get());
  if (window == nullptr) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  host->window_ = window;
  host->label2_ = widen(layout::Label2designtext);
  host->label6_ = widen(layout::Label6designtext);
  host->matchdpi(windowdpi(window));

  // Centred on the work area of the screen it opens on.
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  RECT area{};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen)) {
    area = screen.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  host->waitable_ = CreateWaitableTimerExW(nullptr, nullptr, highresolution, TIMER_ALL_ACCESS);
  if (host->waitable_ == nullptr)
    host->waitable_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (host->waitable_ == nullptr) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  host->timerenabled(true);
  return host;
}

Win32Host::~Win32Host() {
  if (waitable_ != nullptr) CloseHandle(waitable_);
  if (window_ != nullptr) DestroyWindow(window_);
  fonts_.reset();
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void Win32Host::matchdpi(unsigned dpi) {
  dpi_ = dpi;
  ratio_ = dpi / 96.0;
  const int width = static_cast<int>(std::ceil(logicalwidth * ratio_));
  const int height = static_cast<int>(std::ceil(logicalheight * ratio_));

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP fresh = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (fresh == nullptr) return;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  std::fill(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
            0u);

  Fonts& f = *fonts_;
  if (f.backing == nullptr) {
    const HDC screen = GetDC(window_);
    f.backing = CreateCompatibleDC(screen);
    f.shown = CreateCompatibleDC(screen);
    ReleaseDC(window_, screen);
  }
  const HDC fresher = CreateCompatibleDC(f.backing);
  const HGDIOBJ held = SelectObject(fresher, fresh);
  if (bitmap_ != nullptr) {
    // The old picture, stretched onto the new grid until the game paints
    // it anew.
    SetStretchBltMode(fresher, COLORONCOLOR);
    StretchBlt(fresher, 0, 0, width, height, f.backing, 0, 0, width_, height_, SRCCOPY);
  }
  SelectObject(fresher, held);
  DeleteDC(fresher);
  SelectObject(f.backing, fresh);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = fresh;
  bits_ = pixels;
  width_ = width;
  height_ = height;

  const HDC screen = GetDC(window_);
  const HBITMAP composed = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(window_, screen);
  SelectObject(f.shown, composed);
  if (f.shownbitmap != nullptr) DeleteObject(f.shownbitmap);
  f.shownbitmap = composed;

  f.release();
  // In pixels at 96 dots per inch, scaled as the window is: the texts fit
  // their boxes as the Qt window's do.
  f.label2 =
      makefont(f.face, static_cast<int>(std::lround(pointpixels(layout::Label2points) * ratio_)));
  f.label6 =
      makefont(f.face, static_cast<int>(std::lround(pointpixels(layout::Label6points) * ratio_)));

  RECT frame = outside(width, height, dpi);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Where the system draws the frame at another scale than it says (Wine
  // draws it at 96 dots per inch whatever the window's), the client area
  // is made right by what it lacks.
  RECT client{};
  GetClientRect(window_, &client);
  if (client.right != width || client.bottom != height) {
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                 frame.bottom - frame.top + height - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void Win32Host::fill(int left, int top, int right, int bottom, Colour colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, logicalwidth - 1);
  bottom = std::min(bottom, logicalheight - 1);
  if (left > right || top > bottom) return;
  Pixelbox device = Devicegrid{ratio_}.box({left, top, right, bottom});
  device.left = std::max(device.left, 0);
  device.top = std::max(device.top, 0);
  device.right = std::min(device.right, width_ - 1);
  device.bottom = std::min(device.bottom, height_ - 1);
  if (device.left > device.right || device.top > device.bottom) return;
  GdiFlush();
  const std::uint32_t value = pixel(colour);
  for (int y = device.top; y <= device.bottom; ++y) {
    std::uint32_t* row = bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    std::fill(row + device.left, row + device.right + 1, value);
  }
  touch(rect(device));
}

void Win32Host::touch(const RECT& area) { UnionRect(&touched_, &touched_, &area); }

void Win32Host::flush() {
  if (IsRectEmpty(&touched_)) return;
  InvalidateRect(window_, &touched_, FALSE);
  SetRectEmpty(&touched_);
}

void Win32Host::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  const Pixelbox b = span(x1, y1, x2, y2);
  fill(b.left, b.top, b.right, b.bottom, colour);
}

void Win32Host::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  lineboxes(x1, y1, x2, y2,
            [&](const Pixelbox& b) { fill(b.left, b.top, b.right, b.bottom, colour); });
}

void Win32Host::repaint() {
  GdiFlush();
  std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
            0u);
  touch({0, 0, width_, height_});
}

void Win32Host::setcaption(Label which, const std::string& text) {
  // DrawText breaks lines at CR LF as the game writes them.
  (which == Label::Label2 ? label2_ : label6_) = widen(text);
  touch(rect(Devicegrid{ratio_}.box(
      layout::pixels(which == Label::Label2 ? layout::Label2 : layout::Label6))));
}

bool Win32Host::timerenabled() const { return timer_; }

void Win32Host::timerenabled(bool enabled) {
  if (enabled == timer_) return;
  // A tick that came before is not one of this run's: taken unseen (the
  // timer resets itself when a wait sees it).
  WaitForSingleObject(waitable_, 0);
  if (enabled) {
    // In units of 100 ns, negative: from now.
    LARGE_INTEGER due{};
    due.QuadPart = -10'000LL * layout::Timer1interval;
    timer_ =
        SetWaitableTimer(waitable_, &due, layout::Timer1interval, nullptr, nullptr, FALSE) != 0;
  } else {
    CancelWaitableTimer(waitable_);
    timer_ = false;
  }
}

void Win32Host::ontick() {
  if (timer_ && modal_ == 0 && events_ != nullptr) {
    events_->tick();
    flush();
  }
}

void Win32Host::messagebox(const std::string& text) {
  // What the handler has painted so far shows while the box is open.
  flush();
  UpdateWindow(window_);
  const std::wstring shown = widen(text);
  const std::wstring title = widen(layout::messagetitle);
  // The box runs a message loop of its own, which goes on delivering keys to
  // the window; they are held back until it is dismissed. Timer1's ticks wait
  // for run() meanwhile: the one that came while it was open is dropped.
  ++modal_;
  MessageBoxW(window_, shown.c_str(), title.c_str(), MB_OK);
  WaitForSingleObject(waitable_, 0);
  --modal_;
}

void Win32Host::endprogram() {
  std::fflush(nullptr);
  ExitProcess(0);
}

void Win32Host::show(Events& events) {
  events_ = &events;
  loaded_ = true;
  events.load();
  flush();
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

int Win32Host::run() {
  for (;;) {
    // A tick first, when both are there: the timer is the wait's first object.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &waitable_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) {
      ontick();
      continue;
    }
    if (woke == WAIT_FAILED) return 1;
    // One message a turn: a tick that comes meanwhile goes first, and the
    // queue is never asked once more only to be found empty (under Wine that
    // costs a call to the wineserver and a yield).
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void Win32Host::paint(HDC target, const RECT& area) {
  Fonts& f = *fonts_;
  const int w = area.right - area.left, h = area.bottom - area.top;
  const Devicegrid grid{ratio_};
  const int line = grid.line();

  // Only what meets the area is drawn: a tick or a key repaints a few cells
  // of the well, which meet neither the shapes' borders nor the labels, and
  // is copied straight from the backing bitmap.
  const auto meets = [&](const RECT& r) {
    RECT common;
    return IntersectRect(&common, &r, &area) != 0;
  };
  struct Solid {
    RECT r;
    Colour colour;
  };
  std::array<Solid, 9> solids{};
  std::size_t count = 0;
  const auto add = [&](const RECT& r, Colour colour) {
    if (meets(r)) solids[count++] = {r, colour};
  };
  // The shapes as Qt's frames are drawn: on the snapped device grid, the
  // border one line wide on every side.
  const auto shape = [&](const layout::Rect& place, Colour border, const Colour* inside) {
    const RECT r = rect(grid.box(layout::pixels(place)));
    if (inside != nullptr) add(r, *inside);
    add({r.left, r.top, r.right, r.top + line}, border);
    add({r.left, r.bottom - line, r.right, r.bottom}, border);
    add({r.left, r.top, r.left + line, r.bottom}, border);
    add({r.right - line, r.top, r.right, r.bottom}, border);
  };
  shape(layout::Shape1, layout::Shape1border, nullptr);
  shape(layout::Shape2, layout::Shape2border, &layout::Shape2fill);
  RECT place6 = rect(grid.box(layout::pixels(layout::Label6)));
  RECT place2 = rect(grid.box(layout::pixels(layout::Label2)));
  const bool label6 = meets(place6), label2 = meets(place2);
  if (count == 0 && !label6 && !label2) {
    BitBlt(target, area.left, area.top, w, h, f.backing, area.left, area.top, SRCCOPY);
    return;
  }

  BitBlt(f.shown, area.left, area.top, w, h, f.backing, area.left, area.top, SRCCOPY);
  const HRGN clip = CreateRectRgnIndirect(&area);
  SelectClipRgn(f.shown, clip);
  DeleteObject(clip);
  for (std::size_t i = 0; i < count; ++i) {
    const HBRUSH brush = CreateSolidBrush(colorref(solids[i].colour));
    FillRect(f.shown, &solids[i].r, brush);
    DeleteObject(brush);
  }
  SetBkMode(f.shown, TRANSPARENT);
  const auto label = [&](RECT& r, HFONT font, Colour colour, const std::wstring& text) {
    const HGDIOBJ old = SelectObject(f.shown, font);
    SetTextColor(f.shown, colorref(colour));
    DrawTextW(f.shown, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_TOP | DT_NOPREFIX);
    SelectObject(f.shown, old);
  };
  if (label6) label(place6, f.label6, layout::Label6text, label6_);
  if (label2) label(place2, f.label2, layout::Label2text, label2_);
  SelectClipRgn(f.shown, nullptr);

  BitBlt(target, area.left, area.top, w, h, f.shown, area.left, area.top, SRCCOPY);
}

LRESULT CALLBACK Win32Host::windowproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* made = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made->lpCreateParams));
  }
  auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr || host->window_ == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  const LRESULT result = host->handle(message, wparam, lparam);
  host->flush();
  return result;
}

LRESULT Win32Host::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window_, &ps);
      paint(dc, ps.rcPaint);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      // The system's own loop takes over from run() until it ends.
      SetTimer(window_, lookingtimer, lookingperiod, nullptr);
      break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      KillTimer(window_, lookingtimer);
      break;
    case WM_TIMER:
      if (wparam != lookingtimer) break;
      if (WaitForSingleObject(waitable_, 0) == WAIT_OBJECT_0) ontick();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Alt with a key comes as a system key: the game sees it too, and the
      // system still gets it (Alt+F4, Alt+Space).
      if (modal_ == 0 && events_ != nullptr)
        events_->keydown(static_cast<int>(wparam), shiftstate());
      if (message == WM_KEYDOWN) return 0;
      break;
    case WM_SHOWWINDOW:
      if (wparam && loaded_ && events_ != nullptr) events_->resized();
      break;
    case WM_SIZE:
      if ((wparam == SIZE_MINIMIZED || wparam == SIZE_RESTORED) && loaded_ && events_ != nullptr)
        events_->resized();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      const unsigned dpi = testdpi();
      matchdpi(dpi != 0 ? dpi : LOWORD(wparam));
      if (events_ != nullptr) events_->resized();
      return 0;
    }
    case WM_CLOSE:
      if (events_ != nullptr) events_->unload();
      endprogram();
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) {
        if (events_ != nullptr) events_->unload();
        endprogram();
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace morvane
