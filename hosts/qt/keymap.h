// Qt's keys in the numbering the game speaks: Windows virtual-key codes and the
// shift state of a key-down (1 Shift, 2 Ctrl, 4 Alt). The window turns every
// key press into these before it hands it to the game.
#pragma once

#include <Qt>

class QKeyEvent;

namespace morvane {

// The virtual-key code of a Qt key, or 0 for a key that has none.
int virtualkey(int qtkey);
// The shift state of the modifiers held with a key.
int shiftstate(Qt::KeyboardModifiers modifiers);
// The virtual-key code of the letter or digit at a key's position in the US
// layout, from its X11/Wayland key code (the event's native scan code); 0 for
// any other key, a code of 0, or where no US keymap can be had.
int positionkey(unsigned scancode);
// The virtual-key code of a key press. On Windows the event's own native code,
// or the mapping of its Qt key where that is 0 (a synthetic event). Elsewhere
// the mapping of its Qt key; where the layout gives a key with no code (a
// Cyrillic or Greek letter), the key's position, as Windows numbers letters.
int virtualkey(const QKeyEvent& event);

}  // namespace morvane
