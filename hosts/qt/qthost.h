// QtHost: the Host the game draws on, over the window Formmain on Qt Widgets.
//
// It owns the window and drives it: fillrect and drawline paint into the
// window's backing image, repaint wipes it, setcaption sets a label, Timer1
// is the window's precise timer of layout::Timer1interval milliseconds,
// messagebox runs a modal QMessageBox and endprogram ends the process.
//
// It hands the window's events to the Events that show() is given
// (control/events.h): load, resized, tick (every Timer1interval milliseconds
// while Timer1 runs), keydown (virtual-key code and shift state) and unload
// (the window is being closed or, under X11, another client destroyed it).
// Each is one handler of the game: what the handler paints is shown together
// when it returns, through one update.
//
// It is also a screen reader's side of the window (Listener): what display/
// Spoken works out from the game's calls is shown to one as a notification
// (hosts/qt/accessible.h), while one listens.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <string>

#include "control/events.h"
#include "display/host.h"
#include "display/spoken.h"
#include "hosts/qt/window.h"

namespace morvane {

class QtHost final : public QObject,
                     public Host,
                     public Listener,
                     private QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  QtHost();
  ~QtHost() override;

  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override;
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override;
  void repaint() override;
  void setcaption(Label label, const std::string& text) override;
  bool timerenabled() const override;
  void timerenabled(bool enabled) override;
  void messagebox(const std::string& text) override;
  [[noreturn]] void endprogram() override;

  bool listening() const override;
  void announce(const std::string& text) override;

  Window& window() { return window_; }
  const Window& window() const { return window_; }

  // Hands the window's events to `game` from now on, beginning with load(),
  // and shows the window.
  void show(Events& game);

  // Runs `painting` as one batch: what it paints is shown together, through
  // one update, when it returns.
  template <class Painting>
  void batch(Painting&& painting) {
    window_.begin();
    painting();
    window_.end();
  }

 private:
  // Hands one event to the game, as one batch.
  template <class Event>
  void deliver(Event&& event) {
    if (events_ != nullptr) batch([&] { event(*events_); });
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  Window window_;
  Events* events_ = nullptr;
};

}  // namespace morvane
