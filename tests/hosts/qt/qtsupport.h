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
#include <memory>

#include "control/spokenform.h"
#include "display/host.h"
#include "display/layout.h"
#include "display/twips.h"
#include "hosts/qt/qthost.h"
#include "hosts/qt/window.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {

// The host and its window with the game in it, wired as the program's main
// wires them. Every spawn draws 0.5: type 4.
struct Game {
  State& state() { return formmain.state(); }

  QtHost host;
  Window& window = host.window();
  ScriptedClock clock;
  ScriptedGenerator generator;
  Spokenform formmain{host, host, clock, generator};
  std::unique_ptr<QObject> link = connectgame(host, formmain);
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
