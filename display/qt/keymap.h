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
// The virtual-key code of a key press: on Windows the event's own native
// code, elsewhere the mapping of its Qt key.
int virtualkey(const QKeyEvent& event);

}  // namespace morvane
