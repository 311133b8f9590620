#include "hosts/qt/keymap.h"

#include <QKeyEvent>

#include "control/keys.h"

#ifdef MORVANE_XKBCOMMON
#include <xkbcommon/xkbcommon.h>

#include <memory>
#endif

namespace morvane {

namespace {

struct Keycode {
  int qt;
  int vk;
};

// The keys other than letters, digits and F1 to F24 that have a virtual-key
// code: the game's own by their names, the rest by Windows' numbers.
constexpr Keycode keycodes[] = {
    {Qt::Key_Escape, vk::escape}, {Qt::Key_Space, vk::space}, {Qt::Key_Left, vk::left},
    {Qt::Key_Up, vk::up},         {Qt::Key_Right, vk::right}, {Qt::Key_Down, vk::down},
    {Qt::Key_Backspace, 0x08},    {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0c},        {Qt::Key_Return, 0x0d},     {Qt::Key_Enter, 0x0d},
    {Qt::Key_Shift, 0x10},        {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},        {Qt::Key_CapsLock, 0x14},   {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},     {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
    {Qt::Key_Print, 0x2c},        {Qt::Key_Insert, 0x2d},     {Qt::Key_Delete, 0x2e},
    {Qt::Key_NumLock, 0x90},      {Qt::Key_ScrollLock, 0x91},
};

}  // namespace

int virtualkey(int qtkey) {
  // Letters and digits carry the same numbers in both schemes (vk::n, vk::p).
  if ((qtkey >= Qt::Key_A && qtkey <= Qt::Key_Z) || (qtkey >= Qt::Key_0 && qtkey <= Qt::Key_9)) {
    return qtkey;
  }
  if (qtkey >= Qt::Key_F1 && qtkey <= Qt::Key_F24) return 0x70 + (qtkey - Qt::Key_F1);
  for (const Keycode& key : keycodes) {
    if (key.qt == qtkey) return key.vk;
  }
  return 0;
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
