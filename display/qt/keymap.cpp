#include "display/qt/keymap.h"

#include <QKeyEvent>

namespace morvane {

int virtualkey(int qtkey) {
  // Letters and digits carry the same numbers in both schemes.
  if ((qtkey >= Qt::Key_A && qtkey <= Qt::Key_Z) || (qtkey >= Qt::Key_0 && qtkey <= Qt::Key_9)) {
    return qtkey;
  }
  if (qtkey >= Qt::Key_F1 && qtkey <= Qt::Key_F24) return 0x70 + (qtkey - Qt::Key_F1);
  switch (qtkey) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Clear:
      return 0x0c;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0d;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_Pause:
      return 0x13;
    case Qt::Key_CapsLock:
      return 0x14;
    case Qt::Key_Escape:
      return 0x1b;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Print:
      return 0x2c;
    case Qt::Key_Insert:
      return 0x2d;
    case Qt::Key_Delete:
      return 0x2e;
    case Qt::Key_NumLock:
      return 0x90;
    case Qt::Key_ScrollLock:
      return 0x91;
    default:
      return 0;
  }
}

int shiftstate(Qt::KeyboardModifiers modifiers) {
  return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
         (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
         (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

int virtualkey(const QKeyEvent& event) {
#ifdef Q_OS_WIN
  // Windows reports the virtual key itself, the input-method process key among them.
  return static_cast<int>(event.nativeVirtualKey());
#else
  // The window takes no input-method text, so an input method never takes a
  // key from it: the space bar arrives as Space.
  return virtualkey(event.key());
#endif
}

}  // namespace morvane
