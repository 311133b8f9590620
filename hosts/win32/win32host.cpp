#include "hosts/win32/win32host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "display/layout.h"
#include "display/twips.h"
#include "hosts/win32/lookup.h"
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
  return lookup<Function>(GetModuleHandleW(L"user32.dll"), name);
}

// The dots per inch that MORVANE_TEST_DPI names, for tests under Wine (which
// reports 96 everywhere): 0 where it is unset. It is taken whole, digits 0 to 9
// alone, from 96 to 480 (100 % to 500 %); anything else is refused, and
// `refused` says why.
unsigned testdpi(std::wstring& refused) {
  constexpr unsigned lowest = 96, highest = 480;
  wchar_t text[8];
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableW(L"MORVANE_TEST_DPI", text, 8);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return 0;
  const std::wstring_view asked(text, length < 8 ? length : 0);
  unsigned dpi = 0;
  bool digits = !asked.empty();
  for (const wchar_t c : asked) {
    digits = digits && c >= L'0' && c <= L'9';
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

// The window's outer rectangle around a client area, at `dpi`.
RECT outside(int width, int height, unsigned dpi) {
  RECT r{0, 0, width, height};
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = user32<Adjust>("AdjustWindowRectExForDpi");
  if (adjust == nullptr || !adjust(&r, style, FALSE, 0, dpi))
    AdjustWindowRectEx(&r, style, FALSE, 0);
  return r;
}

int shiftstate() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

}  // namespace

std::unique_ptr<Win32Host> Win32Host::open(HINSTANCE instance, std::wstring& failure) {
  std::unique_ptr<Win32Host> host(new Win32Host());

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
  host->testdpi_ = testdpi(failure);
  if (!failure.empty()) return nullptr;
  if (!host->matchdpi(windowdpi(window, host->testdpi_))) {
    failure = systemerror(GetLastError());
    return nullptr;
  }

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
  const int areawidth = area.right - area.left, areaheight = area.bottom - area.top;
  if (host->testdpi_ != 0 && (width > areawidth || height > areaheight)) {
    // A scale asked for by a test gives the whole window, or none.
    failure = L"MORVANE_TEST_DPI " + std::to_wstring(host->testdpi_) + L" makes a window of " +
              std::to_wstring(width) + L" × " + std::to_wstring(height) +
              L" pixels, larger than the screen's work area of " + std::to_wstring(areawidth) +
              L" × " + std::to_wstring(areaheight);
    return nullptr;
  }
  SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  host->waitable_.reset(CreateWaitableTimerExW(nullptr, nullptr, highresolution, TIMER_ALL_ACCESS));
  if (!host->waitable_)
    host->waitable_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
  if (!host->waitable_) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  host->timerenabled(true);
  return host;
}

Win32Host::~Win32Host() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool Win32Host::matchdpi(unsigned dpi) {
  const double before = surface_.grid().ratio;
  surface_.scale(dpi / 96.0);
  if (!backing_.match(window_, surface_)) {
    surface_.scale(before);
    return false;
  }
  const int width = backing_.width(), height = backing_.height();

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
  return true;
}

void Win32Host::flush() {
  if (const auto touched = backing_.taketouched()) InvalidateRect(window_, &*touched, FALSE);
}

void Win32Host::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  surface_.fillrect(x1, y1, x2, y2, colour);
}

void Win32Host::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  surface_.drawline(x1, y1, x2, y2, colour);
}

void Win32Host::repaint() { backing_.wipe(); }

void Win32Host::setcaption(Label which, const std::string& text) {
  // DrawText breaks lines at CR LF as the game writes them.
  (which == Label::Label2 ? label2_ : label6_) = widen(text);
  backing_.touch(surface_.label(which));
}

const std::wstring& Win32Host::text(Label which) const {
  return which == Label::Label2 ? label2_ : label6_;
}

RECT Win32Host::place(Accessible::Child child) const {
  // What shows of it in the client area: the well's frame reaches above it.
  const auto rect = [this](const Pixelbox& box) {
    const Pixelbox b = surface_.inside(box);
    return RECT{b.left, b.top, b.right + 1, b.bottom + 1};
  };
  switch (child) {
    case Accessible::well:
      return rect(surface_.grid().box(layout::pixels(layout::Shape1)));
    case Accessible::score:
      return rect(surface_.label(Label::Label2));
    case Accessible::help:
      return rect(surface_.label(Label::Label6));
    case Accessible::status:
      break;
  }
  // The status shows nothing: an empty place at the score's.
  const Pixelbox score = surface_.label(Label::Label2);
  return RECT{score.left, score.top, score.left, score.top};
}

void Win32Host::announce(const std::string& text) {
  if (accessible_ != nullptr) accessible_->tell(widen(text), label2_);
}

bool Win32Host::timerenabled() const { return timer_; }

void Win32Host::timerenabled(bool enabled) {
  if (enabled == timer_) return;
  // A tick that came before is not one of this run's: taken unseen (the
  // timer resets itself when a wait sees it).
  WaitForSingleObject(waitable_.get(), 0);
  if (enabled) {
    // In units of 100 ns, negative: from now.
    LARGE_INTEGER due{};
    due.QuadPart = -10'000LL * layout::Timer1interval;
    timer_ = SetWaitableTimer(waitable_.get(), &due, layout::Timer1interval, nullptr, nullptr,
                              FALSE) != 0;
  } else {
    CancelWaitableTimer(waitable_.get());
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
  WaitForSingleObject(waitable_.get(), 0);
  --modal_;
}

void Win32Host::endprogram() {
  std::fflush(nullptr);
  ExitProcess(0);
}

void Win32Host::close() {
  if (events_ != nullptr) events_->unload();
  endprogram();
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
    const HANDLE timer = waitable_.get();
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
      backing_.show(dc, ps.rcPaint, surface_, label2_, label6_);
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
      if (WaitForSingleObject(waitable_.get(), 0) == WAIT_OBJECT_0) ontick();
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
      matchdpi(testdpi_ != 0 ? testdpi_ : LOWORD(wparam));
      if (events_ != nullptr) events_->resized();
      return 0;
    }
    case WM_CLOSE:
      close();
      return 0;  // not reached: the program has ended
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) close();
      return 0;
    case WM_GETOBJECT:
      if (!accessible_ && Accessible::asksus(lparam))
        accessible_ = std::make_unique<Accessible>(static_cast<Accessible::Window&>(*this));
      if (accessible_) {
        if (const LRESULT answer = accessible_->answer(wparam, lparam)) return answer;
      }
      break;
    case WM_DESTROY:
      // The objects clients hold are cut off from the window before it goes.
      accessible_.reset();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace morvane
