#include "hosts/win32/console.h"

#include <windows.h>

#include <cstdlib>

#include "display/layout.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

bool usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The text on a console as wide characters, elsewhere as its UTF-8 bytes.
bool write(HANDLE handle, const std::string& text) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = widen(text);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) !=
           0;
  }
  DWORD written = 0;
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
         written == text.size();
}

// The console of the program that started this one (cmd.exe, PowerShell), or
// none when started from Explorer.
HANDLE parentconsole() {
  static const HANDLE console = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }();
  return console;
}

bool say(DWORD stream, const std::string& text) {
  if (text.empty()) return true;
  const HANDLE given = GetStdHandle(stream);
  if (usable(given)) return write(given, text);
  const HANDLE console = parentconsole();
  return usable(console) && write(console, text);
}

}  // namespace

// The C runtime has split the command line by the rules of wmain's arguments
// before wWinMain; taking its split keeps shell32 (CommandLineToArgvW), and
// the three libraries it brings, out of the process.
std::vector<std::string> commandline() {
  std::vector<std::string> arguments;
  if (__wargv == nullptr) return arguments;
  for (int i = 0; i < __argc; ++i) arguments.push_back(narrow(__wargv[i]));
  return arguments;
}

void tell(const std::string& out, const std::string& err) {
  const bool told = say(STD_OUTPUT_HANDLE, out) && say(STD_ERROR_HANDLE, err);
  if (told) return;
  // Nowhere to write: the text in a box of its own.
  const std::wstring text = widen(out + err);
  const std::wstring title = widen(layout::messagetitle);
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | (err.empty() ? 0 : MB_ICONERROR));
}

}  // namespace morvane
