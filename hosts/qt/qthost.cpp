#include "hosts/qt/qthost.h"

#ifdef MORVANE_XCB
#include <xcb/xcb.h>
#endif
#ifdef MORVANE_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "display/layout.h"
#include "hosts/qt/convert.h"
#include "hosts/qt/fixedsize.h"

namespace morvane {
namespace {

// The style of the message box's buttons: the application's, with no icons on
// them. Asked before the OK button is made, so that no icon is looked up in
// the icon theme, which would load every image plugin and the SVG engine
// (about 2.8 MiB of peak memory) for a picture the box does not show.
class Plainbuttons final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

QtHost::QtHost() {
  QTimer& timer = window_.timer();
  connect(&timer, &QTimer::timeout, this, [this] { deliver([](Events& game) { game.tick(); }); });
  connect(&window_, &Window::load, this, [this] { deliver([](Events& game) { game.load(); }); });
  connect(&window_, &Window::resized, this,
          [this] { deliver([](Events& game) { game.resized(); }); });
  connect(&window_, &Window::keypressed, this, [this](int keycode, int shift) {
    deliver([=](Events& game) { game.keydown(keycode, shift); });
  });
  connect(&window_, &Window::closing, this,
          [this] { deliver([](Events& game) { game.unload(); }); });
  QCoreApplication::instance()->installNativeEventFilter(this);
  timer.start();
}

void QtHost::show(Events& game) {
  events_ = &game;
  window_.show();
}

QtHost::~QtHost() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeNativeEventFilter(this);
  }
}

void QtHost::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  window_.surface().fillrect(x1, y1, x2, y2, colour);
}

void QtHost::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  window_.surface().drawline(x1, y1, x2, y2, colour);
}

void QtHost::repaint() { window_.wipe(); }

void QtHost::setcaption(Label which, const std::string& text) {
  // The game separates lines by CR LF; a label breaks lines at LF alone.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  window_.setlabel(which, shown);
}

bool QtHost::timerenabled() const { return window_.timer().isActive(); }

void QtHost::timerenabled(bool enabled) {
  QTimer& timer = window_.timer();
  if (enabled == timer.isActive()) return;
  if (enabled) {
    timer.start();
  } else {
    timer.stop();
  }
}

void QtHost::messagebox(const std::string& text) {
  // What the handler has painted so far shows while the box is open.
  window_.flush();
  // Outlives the box, whose button box uses it.
  Plainbuttons plain(QApplication::style()->name());
  QMessageBox box(&window_);
  box.setWindowTitle(qtext(layout::messagetitle));
  // The text is not for selecting, as in the platform's own message boxes;
  // so no text editing machinery is built for it.
  box.setTextInteractionFlags(Qt::NoTextInteraction);
  box.setText(QString::fromStdString(text));
  box.setIcon(QMessageBox::NoIcon);
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setStyle(&plain);
  // The box's own title bar on Wayland has a maximize button too.
  new Fixedsize(box);
  box.setStandardButtons(QMessageBox::Ok);
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // A Wayland box draws its own title bar, buttons and all: wide enough
    // for the title to show whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
      grid->addItem(new QSpacerItem(240, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
    }
  }
  // Qt goes on firing Timer1 inside the box's own event loop, and keys reach
  // the window: both are handed on, and the game holds them back.
  box.exec();
}

bool QtHost::listening() const { return QAccessible::isActive(); }

void QtHost::announce(const std::string& text) { window_.announce(QString::fromStdString(text)); }

void QtHost::endprogram() {
  std::fflush(nullptr);
#ifdef MORVANE_SANITIZED
  // _Exit skips LeakSanitizer's check at exit: the sanitized build makes it
  // here, and ends with its failure status should it find a leak.
  __lsan_do_leak_check();
#endif
  std::_Exit(0);
}

bool QtHost::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#ifdef MORVANE_XCB
  // Another client can destroy the window under the program's feet (a window
  // manager's "kill", xdotool windowclose); that ends the program as closing
  // the window does. Qt itself does not tell the widget.
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  const WId ours = window_.internalWinId();
  if (ours != 0 && destroyed->window == ours) deliver([](Events& game) { game.unload(); });
#else
  (void)type;
  (void)message;
#endif
  return false;
}

}  // namespace morvane
