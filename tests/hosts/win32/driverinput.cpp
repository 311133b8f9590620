/*
 * Turns key names into virtual-key codes and injects keys and mouse clicks into the system through
 * SendInput. These go to whichever window has the foreground or lies under the pointer, so
 * foreground() has to succeed before keys are sent. A single press is one batch of events. A held
 * key adds a thread that repeats the press, and hold() and release() share its state in `held`,
 * which has room for one key at a time.
 */
#include "tests/hosts/win32/driverinput.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace morvane::test {
namespace {

struct Named {
  const char* name;
  WORD vk;
};

constexpr Named named[] = {
    {"space", VK_SPACE}, {"Escape", VK_ESCAPE}, {"Return", VK_RETURN},
    {"Left", VK_LEFT},   {"Up", VK_UP},         {"Right", VK_RIGHT},
    {"Down", VK_DOWN},   {"alt", VK_MENU},      {"Tab", VK_TAB},
};

WORD code(const std::string& name) {
  for (const Named& n : named)
    if (name == n.name) return n.vk;
  // Letters and digits have their uppercase ASCII value as virtual-key code, so "p" gives 'P'. A
  // lone "F" ends here too, as a letter.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  if (name.size() >= 2 && name[0] == 'F') {
    // "F4" reads as 4 and gives VK_F1 + 3; "F13" is out of range and falls through to 0, the
    // unknown key.
    const int number = std::atoi(name.c_str() + 1);
    if (number >= 1 && number <= 12) return static_cast<WORD>(VK_F1 + number - 1);
  }
  return 0;
}

INPUT keyinput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  // The arrows are the extended keys beside the keypad.
  const bool extended = vk >= VK_LEFT && vk <= VK_DOWN;
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0u) | (extended ? KEYEVENTF_EXTENDEDKEY : 0u);
  return input;
}

bool send(INPUT* inputs, UINT count) { return SendInput(count, inputs, sizeof(INPUT)) == count; }

INPUT mouseinput(DWORD flags, POINT at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute places run from 0 to 65535 across the primary screen.
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Dividing by width - 1 puts the last pixel at the end of the range: on a screen 1920 wide, x =
  // 1919 gives 65535.
  input.mi.dx = MulDiv(at.x, 65535, width - 1);
  input.mi.dy = MulDiv(at.y, 65535, height - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return input;
}

}  // namespace

bool foreground(HWND window) {
  if (window == nullptr) return false;
  const ULONGLONG end = GetTickCount64() + 5000;
  bool nudged = false;
  while (GetForegroundWindow() != window) {
    SetForegroundWindow(window);
    if (GetForegroundWindow() == window) break;
    // Windows gives the foreground only to the process that had the last
    // input: a press of Alt (to the window in front, which takes no action
    // on it) makes that this one.
    if (!nudged) {
      INPUT alt[] = {keyinput(VK_MENU, false), keyinput(VK_MENU, true)};
      send(alt, 2);
      nudged = true;
    }
    if (GetTickCount64() > end) return false;
    Sleep(20);
  }
  return true;
}

int press(const std::string& name, const std::string& how) {
  const bool alt = name.rfind("alt+", 0) == 0;
  const WORD vk = code(alt ? name.substr(4) : name);
  if (vk == 0) return 0;
  // Four events at most: "alt+F4" with "key" gives Alt down, F4 down, F4 up, Alt up, so Alt
  // encloses the key.
  INPUT inputs[4];
  UINT count = 0;
  if (how != "up") {
    if (alt) inputs[count++] = keyinput(VK_MENU, false);
    inputs[count++] = keyinput(vk, false);
  }
  if (how != "down") {
    inputs[count++] = keyinput(vk, true);
    if (alt) inputs[count++] = keyinput(VK_MENU, true);
  }
  // 0 also stands for a batch that SendInput did not insert in full.
  return send(inputs, count) ? vk : 0;
}

namespace {

// A null `thread` means that no repeat is running.
struct Held {
  WORD vk = 0;
  HANDLE thread = nullptr;
  HANDLE released = nullptr;
} held;

DWORD WINAPI repeating(void*) {
  // Delay 0-3: 250-1000 ms; speed 0-31: about 2.5-30 presses a second.
  UINT delay = 1, speed = 31;
  SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  DWORD wait = 250 * (delay + 1);
  const DWORD every = 1000 / (2 + speed * 28 / 31);
  // The wait is both timer and stop signal: a timeout means the key is still down. With delay 1
  // and speed 31 the first repeat comes after 500 ms, the later ones every 1000 / 30 = 33 ms.
  while (WaitForSingleObject(held.released, wait) == WAIT_TIMEOUT) {
    INPUT again = keyinput(held.vk, false);
    send(&again, 1);
    wait = every;
  }
  return 0;
}

}  // namespace

int hold(const std::string& name) {
  // Ends an earlier repeat before `held` is filled again.
  release(name);
  const int vk = press(name, "down");
  if (vk == 0) return 0;
  // The key and the event must be in place before the thread starts, as it reads both without a
  // lock.
  held.vk = static_cast<WORD>(vk);
  held.released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  held.thread = CreateThread(nullptr, 0, repeating, nullptr, 0, nullptr);
  return vk;
}

int release(const std::string& name) {
  if (held.thread != nullptr) {
    SetEvent(held.released);
    // Once the thread has ended, no repeated press can follow the key-up sent below, and its event
    // can be closed.
    WaitForSingleObject(held.thread, INFINITE);
    CloseHandle(held.thread);
    CloseHandle(held.released);
    held = {};
  }
  return press(name, "up");
}

bool clickclose(HWND window, POINT& at) {
  TITLEBARINFO bar{};
  bar.cbSize = sizeof bar;
  if (window == nullptr || !GetTitleBarInfo(window, &bar) ||
      (bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) != 0)
    return false;
  // The close box is where the window says a point is on it (WM_NCHITTEST):
  // the middle of that run of the caption's middle row.
  const LONG y = (bar.rcTitleBar.top + bar.rcTitleBar.bottom) / 2;
  LONG first = 0, last = 0;
  for (LONG x = bar.rcTitleBar.left; x < bar.rcTitleBar.right; ++x) {
    // Asks the window about each pixel of the row: hits from 700 to 744 put the click at 722.
    if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTCLOSE) continue;
    if (first == 0) first = x;
    last = x;
  }
  if (first == 0) return false;
  at = {(first + last) / 2, y};
  INPUT inputs[] = {mouseinput(MOUSEEVENTF_MOVE, at), mouseinput(MOUSEEVENTF_LEFTDOWN, at),
                    mouseinput(MOUSEEVENTF_LEFTUP, at)};
  return send(inputs, static_cast<UINT>(std::size(inputs)));
}

}  // namespace morvane::test
