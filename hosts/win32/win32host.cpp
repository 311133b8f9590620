#include "hosts/win32/win32host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "display/layout.h"
#include "display/twips.h"
#include "hosts/win32/lookup.h"
#include "hosts/win32/placement.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

// The WM_TIMER that looks for Timer1's ticks while a loop of the system's
// runs, and how often it looks.
constexpr UINT_PTR lookingtimer = 1;
constexpr UINT lookingperiod = USER_TIMER_MINIMUM;
// Windows 10 1803 and later: a timer to the millisecond, not to the system tick.
constexpr DWORD highresolution = 0x2;
constexpr int logicalwidth = topixels(layout::clientwidth);
constexpr int logicalheight = topixels(layout::clientheight);

int shiftstate() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// The window class's name: the form's.
const std::wstring& classname() {
  static const std::wstring name = widen(layout::formname);
  return name;
}

// The program's icon at the size of two system metrics.
HICON loadicon(HINSTANCE instance, int widthmetric, int heightmetric) {
  return static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON,
                                       GetSystemMetrics(widthmetric),
                                       GetSystemMetrics(heightmetric), LR_DEFAULTCOLOR));
}

bool registerclass(HINSTANCE instance, WNDPROC windowproc) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = windowproc;
  type.hInstance = instance;
  type.hIcon = loadicon(instance, SM_CXICON, SM_CYICON);
  type.hIconSm = loadicon(instance, SM_CXSMICON, SM_CYSMICON);
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  type.lpszClassName = classname().c_str();
  return RegisterClassExW(&type) != 0;
}

}  // namespace

std::unique_ptr<Win32Host> Win32Host::open(HINSTANCE instance, std::wstring& failure) {
  std::unique_ptr<Win32Host> host(new Win32Host());
  if (!registerclass(instance, windowproc) || !host->create(instance)) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  host->testdpi_ = testdpi(failure);
  if (!failure.empty()) return nullptr;
  if (!host->matchdpi(windowdpi(host->window_, host->testdpi_))) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  if (!host->centre(failure)) return nullptr;
  if (!host->maketimer()) {
    failure = systemerror(GetLastError());
    return nullptr;
  }
  host->timerenabled(true);
  return host;
}

bool Win32Host::create(HINSTANCE instance) {
  const std::wstring caption = widen(layout::caption);
  window_ =
      CreateWindowExW(0, classname().c_str(), caption.c_str(), windowstyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, logicalwidth, logicalheight, nullptr, nullptr, instance, this);
  label2_ = widen(layout::Label2designtext);
  label6_ = widen(layout::Label6designtext);
  return window_ != nullptr;
}

bool Win32Host::centre(std::wstring& failure) {
  const RECT area = workarea(window_);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int areawidth = area.right - area.left, areaheight = area.bottom - area.top;
  if (testdpi_ != 0 && (width > areawidth || height > areaheight)) {
    // A scale asked for by a test gives the whole window, or none.
    failure = L"MORVANE_TEST_DPI " + std::to_wstring(testdpi_) + L" makes a window of " +
              std::to_wstring(width) + L" × " + std::to_wstring(height) +
              L" pixels, larger than the screen's work area of " + std::to_wstring(areawidth) +
              L" × " + std::to_wstring(areaheight);
    return false;
  }
  SetWindowPos(window_, nullptr, area.left + (areawidth - width) / 2,
               area.top + (areaheight - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool Win32Host::maketimer() {
  // Windows before 10 (1803) has no high-resolution timer: a plain one there.
  if (!refused("CREATE_WAITABLE_TIMER_HIGH_RESOLUTION"))
    waitable_.reset(CreateWaitableTimerExW(nullptr, nullptr, highresolution, TIMER_ALL_ACCESS));
  if (!waitable_) waitable_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
  return static_cast<bool>(waitable_);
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
  if (timer_ && events_ != nullptr) {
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
  // the window (the game holds them back). Timer1's ticks wait for run()
  // meanwhile: the one that came while it was open is dropped.
  MessageBoxW(window_, shown.c_str(), title.c_str(), MB_OK);
  WaitForSingleObject(waitable_.get(), 0);
}

void Win32Host::endprogram() {
  std::fflush(nullptr);
  ExitProcess(0);
}

void Win32Host::close() {
  if (events_ != nullptr) events_->unload();
  endprogram();
}

void Win32Host::show(Events& game) {
  events_ = &game;
  game.load();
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
  const LRESULT result = host->answer(message, wparam, lparam);
  host->flush();
  return result;
}

LRESULT Win32Host::answer(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      onpaint();
      return 0;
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
      onlooking();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Alt with a key comes as a system key: the game sees it too, and the
      // system still gets it (Alt+F4, Alt+Space).
      if (events_ != nullptr) events_->keydown(static_cast<int>(wparam), shiftstate());
      if (message == WM_KEYDOWN) return 0;
      break;
    case WM_SHOWWINDOW:
      if (wparam && events_ != nullptr) events_->resized();
      break;
    case WM_SIZE:
      if ((wparam == SIZE_MINIMIZED || wparam == SIZE_RESTORED) && events_ != nullptr)
        events_->resized();
      return 0;
    case WM_DPICHANGED:
      ondpichanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_CLOSE:
      close();
      return 0;  // not reached: the program has ended
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) close();
      return 0;
    case WM_GETOBJECT:
      if (const LRESULT object = ongetobject(wparam, lparam)) return object;
      break;
    case WM_DESTROY:
      ondestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void Win32Host::onpaint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window_, &ps);
  backing_.show(dc, ps.rcPaint, surface_, label2_, label6_);
  EndPaint(window_, &ps);
}

void Win32Host::onlooking() {
  if (WaitForSingleObject(waitable_.get(), 0) == WAIT_OBJECT_0) ontick();
}

void Win32Host::ondpichanged(unsigned dpi, const RECT& suggested) {
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  matchdpi(testdpi_ != 0 ? testdpi_ : dpi);
  if (events_ != nullptr) events_->resized();
}

LRESULT Win32Host::ongetobject(WPARAM wparam, LPARAM lparam) {
  if (!accessible_ && Accessible::asksus(lparam))
    accessible_ = std::make_unique<Accessible>(static_cast<Accessible::Window&>(*this));
  return accessible_ ? accessible_->answer(wparam, lparam) : 0;
}

void Win32Host::ondestroy() {
  // The objects clients hold are cut off from the window before it goes.
  accessible_.reset();
  PostQuitMessage(0);
}

}  // namespace morvane
