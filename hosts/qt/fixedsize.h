// Fixedsize: keeps a top-level widget at its one size whatever state the
// window system gives it (a Wayland compositor's maximize shortcut, or the
// maximize button of the title bar that Qt 6.4 draws there whatever the
// window's flags say).
//
// Qt acknowledges such a state at the size it was given, yet keeps the window
// at its own, so what the window commits next must suit that state.
// Maximized, that size would be wrong (weston ends the program for it). Full
// screen, a window may stay smaller (the compositor centres it), and a
// compositor takes a state back only from one that was committed. So a
// maximized window commits nothing, asks for full screen instead, and from
// there, committed at its size, asks for its normal state again; elsewhere than
// on Wayland it asks for its normal state at once. The widget does not hear of
// either state.
#pragma once

#include <QObject>

class QEvent;
class QWidget;
class QWindow;

namespace morvane {

class Fixedsize final : public QObject {
 public:
  // Watches `widget`, whose child it becomes, from its first show on.
  explicit Fixedsize(QWidget& widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void keep();

  QWidget& widget_;
  QWindow* window_ = nullptr;
};

}  // namespace morvane
