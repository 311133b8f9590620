#include "hosts/qt/keymap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <ostream>
#include <utility>
#include <vector>

#include "control/keys.h"
#include "hosts/qt/window.h"

namespace morvane {
namespace {

struct Key {
  Qt::Key qt;
  int code;
};

// Every key the game knows. The input-method process key has no Qt key: only
// Windows reports it, as the event's native virtual key.
constexpr Key gamekeys[] = {
    {Qt::Key_Left, vk::left}, {Qt::Key_Up, vk::up},         {Qt::Key_Right, vk::right},
    {Qt::Key_Down, vk::down}, {Qt::Key_Space, vk::space},   {Qt::Key_P, vk::p},
    {Qt::Key_N, vk::n},       {Qt::Key_Escape, vk::escape},
};

TEST(Keymap, GameKeysMapToTheirVirtualKeyCodes) {
  for (const Key& key : gamekeys) {
    EXPECT_EQ(virtualkey(key.qt), key.code) << "Qt key " << key.qt;
  }
}

TEST(Keymap, OtherKeysKeepTheirWindowsNumbersOrHaveNone) {
  const Key others[] = {{Qt::Key_A, 65},      {Qt::Key_Z, 90},         {Qt::Key_0, 48},
                        {Qt::Key_9, 57},      {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},
                        {Qt::Key_Tab, 9},     {Qt::Key_Shift, 16},     {Qt::Key_F1, 112},
                        {Qt::Key_F12, 123},   {Qt::Key_Home, 36},      {Qt::Key_Delete, 46},
                        {Qt::Key_unknown, 0}, {Qt::Key_Dead_Grave, 0}, {Qt::Key_yen, 0}};
  for (const Key& key : others) {
    EXPECT_EQ(virtualkey(key.qt), key.code) << "Qt key " << key.qt;
  }
}

// X11 and Wayland key codes: the evdev code of the key plus 8.
constexpr unsigned keycodeP = 33, keycodeN = 57, keycodeQ = 24, keycode1 = 10, keycodeEsc = 9;

TEST(Keymap, PositionsAreTheUsLayoutsLettersAndDigits) {
  const struct {
    unsigned scancode;
    int code;
  } positions[] = {{keycodeP, vk::p}, {keycodeN, vk::n}, {keycodeQ, 'Q'},
                   {keycode1, '1'},   {keycodeEsc, 0},   {0, 0},
                   {65, 0},           {100000, 0}};
  for (const auto& position : positions) {
    EXPECT_EQ(positionkey(position.scancode), position.code) << "key code " << position.scancode;
  }
}

TEST(Keymap, ALetterOfNoLatinLayoutActsAsTheLetterAtItsPosition) {
  const struct {
    int qtkey;
    unsigned scancode;
    const char* text;
    int code;
  } presses[] = {
      {0x0417, keycodeP, "з", vk::p},     // Russian: З on the P key
      {0x0422, keycodeN, "т", vk::n},     // Т on the N key
      {0x03a0, keycodeP, "π", vk::p},     // Greek: Π on the P key
      {0x039d, keycodeN, "ν", vk::n},     // Ν on the N key
      {0x05de, keycodeN, "מ", vk::n},     // Hebrew: Mem on the N key
      {Qt::Key_L, keycodeP, "l", 'L'},    // Dvorak gives a Latin letter: it is kept
      {Qt::Key_Left, 113, "", vk::left},  // keys with a code of their own keep it
      {0x0417, 0, "з", 0},                // no key code: no position either
  };
  for (const auto& press : presses) {
    const QKeyEvent event(QEvent::KeyPress, press.qtkey, Qt::NoModifier, press.scancode, 0, 0,
                          QString::fromUtf8(press.text));
    EXPECT_EQ(virtualkey(event), press.code) << "Qt key " << press.qtkey;
  }
}

TEST(Keymap, ShiftStateIsShiftOneCtrlTwoAltFour) {
  EXPECT_EQ(shiftstate(Qt::NoModifier), 0);
  EXPECT_EQ(shiftstate(Qt::ShiftModifier), 1);
  EXPECT_EQ(shiftstate(Qt::ControlModifier), 2);
  EXPECT_EQ(shiftstate(Qt::AltModifier), 4);
  EXPECT_EQ(shiftstate(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
  EXPECT_EQ(shiftstate(Qt::KeypadModifier | Qt::MetaModifier), 0);
}

struct Pressed {
  int code;
  int shift;
  friend bool operator==(const Pressed&, const Pressed&) = default;
  friend void PrintTo(const Pressed& p, std::ostream* out) {
    *out << "(" << p.code << ", " << p.shift << ")";
  }
};

class WindowKeys : public ::testing::Test {
 protected:
  WindowKeys() {
    QObject::connect(&window, &Window::keypressed, [this](int code, int shift) {
      pressed.push_back({code, shift});
    });
    window.show();
  }
  Window window;
  std::vector<Pressed> pressed;
};

TEST_F(WindowKeys, EveryGameKeyReachesKeydownWithItsCodeAndShiftState) {
  std::vector<Pressed> expected;
  for (const Key& key : gamekeys) {
    QTest::keyClick(&window, key.qt);
    QTest::keyClick(&window, key.qt, Qt::ShiftModifier);
    // Holding Shift is a key press of its own, as on Windows.
    expected.insert(expected.end(), {{key.code, 0}, {16, 1}, {key.code, 1}});
  }
  // Tab too, which Qt would otherwise spend on moving the focus.
  QTest::keyClick(&window, Qt::Key_Tab);
  expected.push_back({9, 0});
  EXPECT_EQ(pressed, expected);
}

TEST_F(WindowKeys, EachAutoRepeatActsAgainAndReleasesDoNothing) {
  QKeyEvent first(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&window, &first);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &release);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &repeat);
  }
  EXPECT_EQ(pressed, std::vector<Pressed>(4, Pressed{vk::down, 0}));
}

TEST_F(WindowKeys, PAndNUnderARussianLayoutReachKeydownAsPAndN) {
  for (const auto& [qtkey, scancode] : {std::pair{0x0417, keycodeP}, std::pair{0x0422, keycodeN}}) {
    QKeyEvent press(QEvent::KeyPress, qtkey, Qt::NoModifier, scancode, 0, 0);
    QApplication::sendEvent(&window, &press);
  }
  EXPECT_EQ(pressed, (std::vector<Pressed>{{vk::p, 0}, {vk::n, 0}}));
}

TEST_F(WindowKeys, AKeyThatAChildWidgetGetsReachesTheGame) {
  auto* child = window.findChild<QWidget*>(QStringLiteral("Label2"));
  ASSERT_NE(child, nullptr);
  child->setFocusPolicy(Qt::StrongFocus);
  child->setFocus();
  QTest::keyClick(child, Qt::Key_Right);
  EXPECT_EQ(pressed, (std::vector<Pressed>{Pressed{vk::right, 0}}));
}

}  // namespace
}  // namespace morvane
