// A helper of the Windows end-to-end tests, run under Wine in the game's own
// prefix beside it: it reads what the X server cannot tell of the game's
// window (its frame, styles, whether it is minimized, and the work area it is
// centred on) and
// acts on it as the system would (a key from an input method, minimize and
// restore, the end of the session, a move by the keyboard).
//
// Usage: probe window        prints the window's facts, one "name values" a line
//        probe key CODE      posts WM_KEYDOWN with the virtual-key code CODE
//        probe minimize      minimizes the window
//        probe restore       restores it
//        probe endsession    tells it the session ends, as Windows does at log-off
//        probe box           prints the facts of the open message box titled "Morvane"
//        probe dpi DPI       tells it the screen's scale changed to DPI dots per inch,
//                            as Windows does when it moves to another screen
//        probe move          starts moving the window by the keyboard, as its system
//                            menu's Move does: the system's own loop runs until an
//                            Enter or Esc
// Ends with status 3 where no window of the game is found, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/hosts/win32/gamewindow.h"

namespace {

void print(const char* name, const RECT& r) {
  std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right, r.bottom);
}

std::string utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.resize(std::strlen(bytes.c_str()));
  return bytes;
}

int facts(HWND window) {
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen);
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  const auto style = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE));
  print("frame", frame);
  print("client", client);
  std::printf("origin %ld %ld\n", origin.x, origin.y);
  print("work", screen.rcWork);
  std::printf("caption %s\n", utf8(caption).c_str());
  std::printf("minimizebox %d\nmaximizebox %d\nsizable %d\n", (style & WS_MINIMIZEBOX) != 0,
              (style & WS_MAXIMIZEBOX) != 0, (style & WS_THICKFRAME) != 0);
  std::printf("iconic %d\n", IsIconic(window) != 0);
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
  std::printf("moving %d\n", (thread.flags & GUI_INMOVESIZE) != 0);
  return 0;
}

// The message box: its buttons, the icons it shows (an icon control with no
// icon in it shows none), its text, and whether it is modal to the game's
// window.
int box(HWND game) {
  const HWND box = FindWindowW(L"#32770", L"Morvane");
  if (box == nullptr) {
    std::fprintf(stderr, "probe: no box titled Morvane\n");
    return 3;
  }
  struct Found {
    int buttons = 0;
    int icons = 0;
    std::string texts;
  } found;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM parameter) -> BOOL {
        auto& f = *reinterpret_cast<Found*>(parameter);
        if (!IsWindowVisible(child)) return TRUE;
        wchar_t type[32] = {}, text[128] = {};
        GetClassNameW(child, type, 32);
        GetWindowTextW(child, text, 128);
        const auto style = static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE));
        if (lstrcmpiW(type, L"Button") == 0) ++f.buttons;
        if (lstrcmpiW(type, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
            SendMessageW(child, STM_GETICON, 0, 0) != 0)
          ++f.icons;
        if (lstrcmpiW(type, L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON && text[0] != 0)
          f.texts += (f.texts.empty() ? "" : "|") + utf8(text);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::printf("buttons %d\nicons %d\ntext %s\nowned %d\ngameenabled %d\n", found.buttons,
              found.icons, found.texts.c_str(), GetWindow(box, GW_OWNER) == game,
              IsWindowEnabled(game) != 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const HWND window = FindWindowW(gameclass, gamecaption);
  if (window == nullptr) {
    std::fprintf(stderr, "probe: no window of the game\n");
    return 3;
  }
  const std::string what = argv[1];
  if (what == "window") return facts(window);
  if (what == "box") return box(window);
  if (what == "key" && argc == 3) {
    const auto code = static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 10));
    return PostMessageW(window, WM_KEYDOWN, code, 1) ? 0 : 1;
  }
  if (what == "minimize") return ShowWindow(window, SW_MINIMIZE) >= 0 ? 0 : 1;
  if (what == "restore") return ShowWindow(window, SW_RESTORE) >= 0 ? 0 : 1;
  if (what == "dpi" && argc == 3) {
    // The rectangle Windows suggests: the frame where it is, grown with the
    // scale.
    const auto dpi = static_cast<WORD>(std::strtoul(argv[2], nullptr, 10));
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * dpi / 96,
                   frame.top + (frame.bottom - frame.top) * dpi / 96};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return 0;
  }
  if (what == "move") return PostMessageW(window, WM_SYSCOMMAND, SC_MOVE, 0) ? 0 : 1;
  if (what == "endsession") {
    // The answer to the question is the window's; the program may end before
    // the second message returns.
    SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return 0;
  }
  return 2;
}
