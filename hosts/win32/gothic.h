// The gothic morvane.exe carries: a cut of IPA P Gothic holding every glyph
// the window draws, under a name of its own (Morvane Gothic), in the
// program's resources (GOTHIC, RCDATA) and loaded for this process alone
// (AddFontMemResourceEx), so that its texts are the same on every Windows,
// Japanese fonts installed or not. A program built without it (the host's
// tests), or told to go without it for a test (MORVANE_TEST_REFUSE
// AddFontMemResourceEx, hosts/win32/lookup.h), asks the system for its
// gothic as before.
#pragma once

namespace morvane {

// The carried gothic's family name.
inline constexpr wchar_t carriedgothic[] = L"Morvane Gothic";

// Loads the carried gothic, once; whether it is there to be asked for by
// name.
bool loadgothic();

}  // namespace morvane
