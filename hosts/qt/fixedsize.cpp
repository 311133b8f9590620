/*
 * Two event filters in turn: the one on the widget waits for its first show to learn its QWindow,
 * and the one on that window passes state changes to keep(). A maximized window on Wayland goes
 * through keep() twice, first to ask for full screen, then to leave it.
 */
#include "hosts/qt/fixedsize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace morvane {

Fixedsize::Fixedsize(QWidget& widget) : QObject(&widget), widget_(widget) {
  widget.installEventFilter(this);
}

bool Fixedsize::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &widget_ && event->type() == QEvent::Show && !window_) {
    // The state the window system gives is seen on the widget's QWindow,
    // which exists once the widget is shown, before the widget hears of it.
    window_ = widget_.windowHandle();
    if (window_) window_->installEventFilter(this);
  } else if (watched == window_ && event->type() == QEvent::WindowStateChange &&
             event->spontaneous()) {
    keep();
  }
  return false;
}

void Fixedsize::keep() {
  const Qt::WindowStates states = window_->windowStates();
  if (states & Qt::WindowMaximized) {
    // With updates off nothing is painted for the maximized state; the next state without it turns
    // them on again below.
    widget_.setUpdatesEnabled(false);
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
      window_->setWindowStates((states & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    } else {
      window_->setWindowStates(states & ~Qt::WindowMaximized);
    }
    return;
  }
  if (!widget_.updatesEnabled()) {
    widget_.setUpdatesEnabled(true);
    widget_.update();
  }
  if (states & Qt::WindowFullScreen) {
    // Paints at once, not queued, so it precedes the deferred request to leave full screen.
    widget_.repaint();
    QTimer::singleShot(0, this, [this] {
      window_->setWindowStates(window_->windowStates() & ~Qt::WindowFullScreen);
    });
  }
}

}  // namespace morvane
