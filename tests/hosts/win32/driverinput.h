// The driver's hands: keys and the mouse through SendInput, as a player's
// keyboard and mouse give them, and the window to type into brought to the
// foreground.
#pragma once

#include <windows.h>

#include <string>

namespace morvane::test {

// Brings `window` to the foreground; true where it is there.
bool foreground(HWND window);

// The key `name` ("space", "Escape", "Left", "p", "F4", "alt+F4", ...)
// pressed and released (`how` "key"), held down ("down", again for each
// auto-repeat) or released ("up"); its virtual-key code, or 0 where the name
// is unknown.
int press(const std::string& name, const std::string& how);

// The key `name` held down: pressed now, and again at the system's
// auto-repeat delay and rate (SPI_GETKEYBOARDDELAY, SPI_GETKEYBOARDSPEED), as
// a keyboard repeats a held key, until release(name); its virtual-key code,
// or 0.
int hold(const std::string& name);
int release(const std::string& name);

// Clicks the close box of `window`'s caption with the left button; its place
// on the screen in `at`. False where the window shows no close box of its own.
bool clickclose(HWND window, POINT& at);

}  // namespace morvane::test
