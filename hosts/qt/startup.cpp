#include "hosts/qt/startup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/layout.h"
#include "display/twips.h"
#include "hosts/qt/platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace morvane {
namespace {

// Qt's messages while the application connects to the window system.
struct Held {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<Held> held;
QtMessageHandler passon = nullptr;

// What is known of the start, for the one line should Qt fail to connect.
Failedstart starting;

// Qt's list after "Available platform plugins are: ", without its full stop.
std::vector<std::string> availableplugins(const QString& text) {
  static const QString label = QStringLiteral("Available platform plugins are: ");
  std::vector<std::string> names;
  const qsizetype at = text.indexOf(label);
  if (at < 0) return names;
  QString list = text.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
  if (list.endsWith(QLatin1Char('.'))) list.chop(1);
  for (const QString& name : list.split(QStringLiteral(", "), Qt::SkipEmptyParts))
    names.push_back(name.toStdString());
  return names;
}

void holdstartupmessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    held.push_back({type, QByteArray(context.category), text});
    return;
  }
  Failedstart failed = starting;
  for (const Held& message : held) {
    if (message.text.contains(QStringLiteral("Could not find the Qt platform plugin")))
      failed.installed = false;
    if (failed.detail.empty()) failed.detail = message.text.toStdString();
  }
  failed.available = availableplugins(text);
  if (failed.detail.empty()) failed.detail = text.section(QLatin1Char('\n'), 0, 0).toStdString();
  std::fprintf(stderr, "%s\n", startupmessage(failed).c_str());
  std::fflush(stderr);
  // Qt is half set up: end here, running no destructor.
  std::_Exit(1);
}

// Connected, Qt's messages go out as they would, but its Wayland plugin's line
// that the compositor's connection broke: each of its two threads that finds
// the connection broken says so and ends the process, so that the line came
// twice as often as not. It goes out once, written whole before either thread
// can end the process (the other waits for it).
void passonce(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!text.startsWith(QStringLiteral("The Wayland connection "))) {
    passon(type, context, text);
    return;
  }
  static std::mutex saying;
  static bool said = false;
  const std::lock_guard<std::mutex> lock(saying);
  if (!std::exchange(said, true)) passon(type, context, text);
}

// Connected: Qt's held messages go out as they would have.
void passonheldmessages() {
  qInstallMessageHandler(passonce);
  for (const Held& message : held)
    qt_message_output(message.type,
                      QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                      message.text);
  held.clear();
}

// Where no session bus is given, libdbus (which Qt loads) would start one of
// its own under X11: a dbus-launch and a dbus-daemon that outlive the game,
// and a file under $HOME. The game needs no bus but the session's: where none
// is given nor at its usual place in the runtime folder, it starts none.
void nosessionbus() {
#ifndef _WIN32
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  if (!runtime.isEmpty() && stat((runtime + "/bus").constData(), &bus) == 0 &&
      S_ISSOCK(bus.st_mode)) {
    return;
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

// Whether the window can be drawn whole at the screen's display scale; where
// it cannot, says why in one line. Below 100 % Qt draws the window's children
// out of place. A window larger than the screen's work area (at a scale such as
// QT_SCALE_FACTOR=2 on a screen of 1024 × 768) would be cut off, and its
// picture, at hundreds of times the window's size, could not even be made.
bool drawable(const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  if (ratio < 1) {
    std::fprintf(stderr,
                 "morvane: the display scale of %.0f %% is below 100 %%, which it cannot draw\n",
                 ratio * 100);
    return false;
  }
  // In the scale's pixels, which Qt gives exactly (the device's are only
  // their multiple rounded).
  const int width = topixels(layout::clientwidth), height = topixels(layout::clientheight);
  const QRect area = screen.availableGeometry();
  if (width <= area.width() && height <= area.height()) return true;
  std::fprintf(stderr,
               "morvane: cannot open its window: the display scale of %.0f %% leaves the screen a "
               "work area of %d × %d pixels, smaller than the window's %d × %d\n",
               ratio * 100, area.width(), area.height(), width, height);
  return false;
}

}  // namespace

std::unique_ptr<QApplication> startqt(int& argc, char** argv) {
  nosessionbus();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  Session session;
  session.qpaplatform = qgetenv("QT_QPA_PLATFORM").toStdString();
  session.waylanddisplay = qgetenv("WAYLAND_DISPLAY").toStdString();
  starting.display = qgetenv("DISPLAY").toStdString();
  session.xreachable = xreachable(starting.display);
  const std::string chosen = chooseplatform(session, arguments);
  if (!chosen.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(chosen));

  starting.platform = askedplatform(session, arguments, starting.source);
  if (starting.platform.empty()) starting.platform = chosen;
  starting.waylanddisplay = session.waylanddisplay;
  starting.runtimedir = qgetenv("XDG_RUNTIME_DIR").toStdString();
  starting.xreachable = session.xreachable;
  starting.waylandreachable = waylandreachable(starting.waylanddisplay, starting.runtimedir);
  // Wayland with nowhere to look for its compositor: said here, before
  // libwayland would print a line of its own and Qt fail.
  if (starting.platform.rfind("wayland", 0) == 0 &&
      starting.platform.find(';') == std::string::npos &&
      !waylandlocatable(starting.waylanddisplay, starting.runtimedir)) {
    std::fprintf(stderr, "%s\n", startupmessage(starting).c_str());
    return nullptr;
  }

  passon = qInstallMessageHandler(holdstartupmessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  passonheldmessages();
  QApplication::setApplicationName(QStringLiteral("morvane"));
  QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
  // The desktop entry's id: how a Wayland shell finds the window's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("morvane"));

  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !drawable(*screen))
    return nullptr;
  return application;
}

}  // namespace morvane
