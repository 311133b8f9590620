// Text between the game's UTF-8 and the wide characters of the Win32 API, and
// the system's own words for an error.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace morvane {

std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);
// The system's message for an error code, on one line.
std::wstring systemerror(DWORD code);

}  // namespace morvane
