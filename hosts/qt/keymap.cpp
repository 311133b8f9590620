#include "hosts/qt/keymap.h"

#include <QKeyEvent>

#ifdef MORVANE_XKBCOMMON
#include <xkbcommon/xkbcommon.h>

#include <memory>
#endif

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

#ifndef MORVANE_XKBCOMMON
int positionkey(unsigned) { return 0; }
#else
namespace {

struct Freekeymap {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

// The US layout, compiled once from the system's keyboard data; null where
// that data is missing.
xkb_keymap* uskeymap() {
  static const std::unique_ptr<xkb_keymap, Freekeymap> keymap = [] {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (context == nullptr) return std::unique_ptr<xkb_keymap, Freekeymap>();
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    std::unique_ptr<xkb_keymap, Freekeymap> made(
        xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    xkb_context_unref(context);
    return made;
  }();
  return keymap.get();
}

}  // namespace

int positionkey(unsigned scancode) {
  xkb_keymap* keymap = uskeymap();
  if (keymap == nullptr || scancode == 0) return 0;
  const xkb_keysym_t* syms = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap, scancode, 0, 0, &syms);
  if (count != 1) return 0;
  const xkb_keysym_t sym = syms[0];
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<int>(sym - XKB_KEY_a) + 'A';
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return static_cast<int>(sym - XKB_KEY_0) + '0';
  return 0;
}
#endif

int virtualkey(const QKeyEvent& event) {
#ifdef Q_OS_WIN
  // Windows reports the virtual key itself, the input-method process key among
  // them; an event made by a program may carry none.
  const int native = static_cast<int>(event.nativeVirtualKey());
  return native != 0 ? native : virtualkey(event.key());
#else
  // The window takes no input-method text, so an input method never takes a
  // key from it: the space bar arrives as Space.
  const int mapped = virtualkey(event.key());
  return mapped != 0 ? mapped : positionkey(event.nativeScanCode());
#endif
}

}  // namespace morvane
