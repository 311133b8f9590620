// What the Qt tests share: the host wired to a real Formmain with a
// scripted clock and generator, reading pixels of the window and of its
// backing image, and dismissing the message box from inside its loop.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSize>
#include <QTimer>
#include <functional>

#include "control/events.h"
#include "control/spokenform.h"
#include "display/host.h"
#include "display/layout.h"
#include "display/twips.h"
#include "hosts/qt/qthost.h"
#include "hosts/qt/window.h"
#include "rules/state.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {

// Events that only count what the host hands on.
struct Tally final : Events {
  void load() override { ++loads; }
  void resized() override { ++resizes; }
  void rescaled() override { ++resizes; }
  void tick() override { ++ticks; }
  void keydown(int, int) override { ++keys; }
  void unload() override { ++unloads; }
  int loads = 0, resizes = 0, ticks = 0, keys = 0, unloads = 0;
};

// Between the host and the game: hands every event on, and counts the ticks
// and keys the host hands on while a modal box is open, and those of them
// that changed the game.
class Boxwatch final : public Events {
 public:
  explicit Boxwatch(Spokenform& game) : game_(game) {}

  void load() override { game_.load(); }
  void resized() override { game_.resized(); }
  void rescaled() override { game_.rescaled(); }
  void tick() override {
    watch(ticks, [this] { game_.tick(); });
  }
  void keydown(int keycode, int shift) override {
    watch(keys, [&] { game_.keydown(keycode, shift); });
  }
  void unload() override { game_.unload(); }

  int ticks = 0;    // handed on while a box was open
  int keys = 0;     // the same
  int changed = 0;  // of them, those after which the game was not as before

 private:
  template <class Event>
  void watch(int& count, Event event) {
    if (QApplication::activeModalWidget() == nullptr) return event();
    ++count;
    const State& s = game_.state();
    const State before = s;
    event();
    const Piece &now = current(s), &was = current(before);
    if (now.x != was.x || now.y != was.y || s.kind != before.kind || s.turn != before.turn ||
        s.blockcount != before.blockcount || s.score != before.score)
      ++changed;
  }

  Spokenform& game_;
};

// The host and its window with the game in it, wired as the program's main
// wires them, through a Boxwatch. Every spawn draws 0.5: type 4.
struct Game {
  State& state() { return formmain.state(); }
  // Hands the window's events to the game and shows the window.
  void show() { host.show(watch); }

  QtHost host;
  Window& window = host.window();
  ScriptedClock clock;
  ScriptedGenerator generator;
  Spokenform formmain{host, host, clock, generator};
  Boxwatch watch{formmain};
};

// The window's client area in logical pixels.
inline QSize clientsize() {
  return QSize(topixels(layout::clientwidth), topixels(layout::clientheight));
}

inline Colour colourof(QRgb pixel) { return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

// The window as the player sees it, one pixel a logical pixel.
inline QImage grabbed(QWidget& widget) {
  QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  image.setDevicePixelRatio(1);
  return image.scaled(widget.size());
}

// Counts the firings of Timer1 that happen while a modal box is open; the
// count lives as long as the window.
inline int* countmodalfirings(QWidget& window) {
  auto* firings = new int(0);
  auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
  QObject::connect(timer, &QTimer::timeout, &window, [firings] {
    if (QApplication::activeModalWidget() != nullptr) ++*firings;
  });
  QObject::connect(&window, &QObject::destroyed, [firings] { delete firings; });
  return firings;
}

// Once a message box is open, waits until `ready` says so (at once without
// it; 10 s at most), lets `inspect` look at the box and presses its OK button.
// Returns at once; the work happens in the box's loop.
inline void dismisswhen(std::function<bool()> ready,
                        std::function<void(QMessageBox&)> inspect = {}) {
  constexpr int deadlinems = 10000;
  auto* poll = new QTimer;
  auto* since = new QElapsedTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (!since->isValid()) since->start();
    if (ready && !ready() && since->elapsed() < deadlinems) return;
    poll->stop();
    if (inspect) inspect(*box);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
    poll->deleteLater();
    delete since;
  });
  poll->start();
}

}  // namespace morvane::testing
