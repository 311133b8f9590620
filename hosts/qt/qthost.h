// QtHost: the Host the game draws on, over the window Formmain on Qt Widgets.
//
// It owns the window and drives it: fillrect and drawline paint into the
// window's backing image, repaint wipes it, setcaption sets a label, Timer1
// is the window's precise timer of layout::Timer1interval milliseconds,
// messagebox runs a modal QMessageBox and endprogram ends the process.
//
// It hands the window's events to the game through its signals: load, resized,
// tick (every Timer1interval milliseconds while Timer1 runs), keydown
// (virtual-key code and shift state) and unload (the window is being closed
// or, under X11, another client destroyed it). Each is one handler of the
// game: what the handler paints is shown together when it returns, through
// one update. While the message box is open no tick and no key is handed on.
//
// It is also a screen reader's side of the window (Listener): what display/
// Spoken works out from the game's calls is shown to one as a notification
// (hosts/qt/accessible.h), while one listens.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <memory>
#include <string>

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

  // Runs `handler` as one handler of the game: what it paints is shown
  // together, through one update, when it returns.
  template <class Handler>
  void handle(Handler&& handler) {
    window_.begin();
    handler();
    window_.end();
  }

 signals:
  void load();
  void resized();
  void tick();
  void keydown(int keycode, int shift);
  void unload();

 private:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  Window window_;
  int modal_ = 0;
};

// Hands the host's events to `game`, an object with load(), resized(), tick(),
// keydown(int, int) and unload(), for as long as the returned link lives:
// destroy it no later than the game.
template <class Game>
[[nodiscard]] std::unique_ptr<QObject> connectgame(QtHost& host, Game& game) {
  auto link = std::make_unique<QObject>();
  QObject::connect(&host, &QtHost::load, link.get(), [&game] { game.load(); });
  QObject::connect(&host, &QtHost::resized, link.get(), [&game] { game.resized(); });
  QObject::connect(&host, &QtHost::tick, link.get(), [&game] { game.tick(); });
  QObject::connect(&host, &QtHost::keydown, link.get(),
                   [&game](int keycode, int shift) { game.keydown(keycode, shift); });
  QObject::connect(&host, &QtHost::unload, link.get(), [&game] { game.unload(); });
  return link;
}

}  // namespace morvane
