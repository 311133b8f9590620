// The game's window as the test programs find it from outside the game: the
// class that the Win32 host registers, the form's name, and the caption
// (display/layout.h's formname and caption), as the Win32 API takes them.
#pragma once

inline constexpr wchar_t gameclass[] = L"Formmain";
inline constexpr wchar_t gamecaption[] = L"\u30e2\u30eb\u30f4\u30a7\u30a4\u30f3";
