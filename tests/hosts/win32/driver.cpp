// The Windows end-to-end tests' driver: a Win32 program that does what a
// player does to the game, from another process, with nothing of X in it, so
// that the same tests run under Wine and on Windows itself. It starts the
// program, finds its window by its class and caption, presses keys with
// SendInput (Alt+F4 too), clicks the close box with the mouse, reads the
// client area's pixels from the window's own device context, and finds the
// message box by its class and title.
//
// It reads one command a line on its standard input and answers each with
// one line on its standard output (a picture is followed by its bytes):
//   start PROGRAM [ARG...]   starts the program (fields separated by tabs),
//                            its standard output and error the driver's error
//                            -> "started PID", or "failed ERROR"
//   window                   -> "window HWND X Y WIDTH HEIGHT" (the client
//                            area on the screen), or "none"
//   focus game|box           brings that window to the foreground
//                            -> "focused 1" or "focused 0"
//   key NAME                 presses and releases a key (space, Escape, Left,
//                            Up, Right, Down, Return, a letter, F1-F12;
//                            "alt+F4" holds Alt around it) -> "sent NAME VK"
//   down NAME | up NAME      a key held down, pressed again at the system's
//                            auto-repeat delay and rate as a keyboard does,
//                            until it is released -> "sent NAME VK"
//   shot                     -> "shot WIDTH HEIGHT BYTES", then that many
//                            bytes: the client area, RGB, rows top down
//   box                      -> "box HWND LEFT TOP RIGHT BOTTOM" (its frame on
//                            the screen), or "none": the visible dialog
//                            (#32770) titled Morvane of the program
//   boxes                    -> "boxes N": how many such dialogs are visible
//   closebox                 clicks the close box of the caption
//                            -> "clicked X Y", or "noclosebox" where the
//                            window has no close box of its own on the screen
//                            (a window manager draws the frame)
//   status                   -> "running", or "ended STATUS"
//   kill                     ends the program -> "killed"
//   exists PATH              -> "exists 1" where the file or folder PATH is
//                            there, else "exists 0"
//   system                   -> "system MAJOR.MINOR.BUILD": the version of
//                            Windows the system reports (RtlGetVersion,
//                            which no manifest's compatibility changes)
// Any other line -> "unknown COMMAND". The driver ends at the end of its input.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/hosts/win32/driverinput.h"
#include "tests/hosts/win32/gamewindow.h"

namespace {

PROCESS_INFORMATION started{};

std::wstring wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), length);
  out.resize(std::wcslen(out.c_str()));
  return out;
}

void reply(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= line.size()) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return out;
}

// A command line's argument, quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(2 * slashes, L'\\');
  return out + L"\"";
}

void start(const std::vector<std::string>& words) {
  std::wstring line;
  for (std::size_t i = 1; i < words.size(); ++i)
    line += (i > 1 ? L" " : L"") + quoted(wide(words[i]));
  // The program's standard output and error are the driver's error, its
  // input nothing: the driver's own input and output are the test's.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  for (const DWORD own : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE})
    SetHandleInformation(GetStdHandle(own), HANDLE_FLAG_INHERIT, 0);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  SetHandleInformation(err, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  startup.hStdOutput = startup.hStdError = err;
  startup.hStdInput = nullptr;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    reply("failed " + std::to_string(GetLastError()));
    return;
  }
  reply("started " + std::to_string(started.dwProcessId));
}

DWORD owner(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// The visible top-level window of the program with this class and title.
HWND findwindow(const wchar_t* type, const wchar_t* title) {
  HWND found = nullptr;
  while ((found = FindWindowExW(nullptr, found, type, title)) != nullptr)
    if (owner(found) == started.dwProcessId && IsWindowVisible(found)) return found;
  return nullptr;
}

HWND game() { return findwindow(gameclass, gamecaption); }
HWND box() { return findwindow(L"#32770", L"Morvane"); }

void window() {
  const HWND found = game();
  if (found == nullptr) return reply("none");
  RECT client{};
  GetClientRect(found, &client);
  POINT origin{0, 0};
  ClientToScreen(found, &origin);
  reply("window " + std::to_string(reinterpret_cast<std::uintptr_t>(found)) + " " +
        std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
        std::to_string(client.right) + " " + std::to_string(client.bottom));
}

void boxes() {
  int count = 0;
  HWND found = nullptr;
  while ((found = FindWindowExW(nullptr, found, L"#32770", L"Morvane")) != nullptr)
    if (owner(found) == started.dwProcessId && IsWindowVisible(found)) ++count;
  reply("boxes " + std::to_string(count));
}

void describebox() {
  const HWND found = box();
  if (found == nullptr) return reply("none");
  RECT frame{};
  GetWindowRect(found, &frame);
  reply("box " + std::to_string(reinterpret_cast<std::uintptr_t>(found)) + " " +
        std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
        std::to_string(frame.right) + " " + std::to_string(frame.bottom));
}

// The client area through a screen-compatible bitmap, copied from the
// window's own device context: what the window shows, and nothing that lies
// over it.
void shot() {
  const HWND found = game();
  RECT client{};
  if (found == nullptr || !GetClientRect(found, &client) || client.right <= 0) {
    reply("shot 0 0 0");
    return;
  }
  const int width = client.right, height = client.bottom;
  const HDC source = GetDC(found);
  const HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const unsigned char*>(bits);
  std::string rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0');
  for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
    rgb[3 * i] = static_cast<char>(pixels[4 * i + 2]);
    rgb[3 * i + 1] = static_cast<char>(pixels[4 * i + 1]);
    rgb[3 * i + 2] = static_cast<char>(pixels[4 * i]);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(found, source);
  reply("shot " + std::to_string(width) + " " + std::to_string(height) + " " +
        std::to_string(rgb.size()));
  std::fwrite(rgb.data(), 1, rgb.size(), stdout);
  std::fflush(stdout);
}

void status() {
  DWORD code = STILL_ACTIVE;
  if (started.hProcess == nullptr) return reply("ended none");
  if (WaitForSingleObject(started.hProcess, 0) != WAIT_OBJECT_0) return reply("running");
  GetExitCodeProcess(started.hProcess, &code);
  reply("ended " + std::to_string(code));
}

void system() {
  using Get = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto get = reinterpret_cast<Get>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (get == nullptr || get(&version) != 0) return reply("system unknown");
  reply("system " + std::to_string(version.dwMajorVersion) + "." +
        std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber));
}

void command(const std::string& line) {
  const std::vector<std::string> words = fields(line);
  const std::string& what = words[0];
  const std::string argument = words.size() > 1 ? words[1] : "";
  if (what == "start" && words.size() > 1) return start(words);
  if (what == "window") return window();
  if (what == "focus") {
    const HWND target = argument == "box" ? box() : game();
    return reply(std::string("focused ") + (morvane::test::foreground(target) ? "1" : "0"));
  }
  if (what == "down" || what == "up") {
    const int vk =
        what == "down" ? morvane::test::hold(argument) : morvane::test::release(argument);
    return reply(vk == 0 ? "unknown key " + argument
                         : "sent " + argument + " " + std::to_string(vk));
  }
  if (what == "key") {
    const int vk = morvane::test::press(argument, what);
    return reply(vk == 0 ? "unknown key " + argument
                         : "sent " + argument + " " + std::to_string(vk));
  }
  if (what == "shot") return shot();
  if (what == "box") return describebox();
  if (what == "boxes") return boxes();
  if (what == "closebox") {
    POINT at{};
    if (!morvane::test::clickclose(game(), at)) return reply("noclosebox");
    return reply("clicked " + std::to_string(at.x) + " " + std::to_string(at.y));
  }
  if (what == "status") return status();
  if (what == "system") return system();
  if (what == "exists" && words.size() > 1)
    return reply(GetFileAttributesW(wide(argument).c_str()) != INVALID_FILE_ATTRIBUTES
                     ? "exists 1"
                     : "exists 0");
  if (what == "kill") {
    if (started.hProcess != nullptr) TerminateProcess(started.hProcess, 9);
    return reply("killed");
  }
  reply("unknown " + what);
}

}  // namespace

int main() {
  // Pictures go out as bytes: no translation of line ends on Windows.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  _setmode(_fileno(stdout), _O_BINARY);
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) command(line);
  }
  return 0;
}
