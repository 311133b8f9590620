// The window Formmain on Qt Widgets, and the Host the game draws on.
//
// The well is painted into a backing image at the window's device-pixel ratio,
// at once, by fillrect and drawline; only the touched rectangles are scheduled
// for showing. The frame of the well, the white help box and the two labels are
// child widgets, so a wipe of the image leaves them standing.
//
// The window hands the platform's events to the game through its signals, in
// the game's terms: load before it first shows; resized at every show and
// window-state change (minimize, restore); tick every 250 ms while Timer1 runs;
// keydown with the virtual-key code for every key press and auto-repeat;
// unload when it is being closed. While the message box is open no tick and no
// key is handed on.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <string>

#include "display/host.h"

class QLabel;

namespace morvane {

class Window final : public QWidget, public Host {
  Q_OBJECT

 public:
  Window();

  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override;
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override;
  // Wipes the backing image to black; this is the game's repaint and hides
  // QWidget::repaint, which nothing in the program calls.
  void repaint() override;
  void setcaption(Label label, const std::string& text) override;
  bool timerenabled() const override;
  void timerenabled(bool enabled) override;
  void messagebox(const std::string& text) override;
  [[noreturn]] void endprogram() override;

  // What the game has painted, in device pixels.
  const QImage& surface() const { return image_; }

  // Raises load the first time the window is about to show.
  void setVisible(bool visible) override;

 signals:
  void load();
  void resized();
  void tick();
  void keydown(int keycode, int shift);
  void unload();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ontimer();
  // Paints `area` (logical pixels, clipped to the client area) and schedules it.
  void paint(const QRect& area, Colour colour);
  // A new backing image at the window's present ratio, keeping the old picture.
  void matchratio();

  QImage image_;
  QTimer* timer_;
  QLabel* label2_;
  QLabel* label6_;
  bool loaded_ = false;
  int modal_ = 0;
};

// Hands the window's events to a game with load(), resized(), tick(),
// keydown(int, int) and unload().
template <class Game>
void connectgame(Window& window, Game& game) {
  QObject::connect(&window, &Window::load, &window, [&game] { game.load(); });
  QObject::connect(&window, &Window::resized, &window, [&game] { game.resized(); });
  QObject::connect(&window, &Window::tick, &window, [&game] { game.tick(); });
  QObject::connect(&window, &Window::keydown, &window,
                   [&game](int keycode, int shift) { game.keydown(keycode, shift); });
  QObject::connect(&window, &Window::unload, &window, [&game] { game.unload(); });
}

}  // namespace morvane
