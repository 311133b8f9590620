#include "hosts/qt/startup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

std::string described(const char* variable) {
  const QByteArray value = qgetenv(variable);
  if (value.isEmpty()) return std::string(variable) + " unset";
  return std::string(variable) + "=\"" + value.toStdString() + "\"";
}

void holdstartupmessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    held.push_back({type, QByteArray(context.category), text});
    return;
  }
  bool nodisplay =
      qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  for (const Held& message : held)
    nodisplay = nodisplay || message.text.contains(QStringLiteral("connect to display")) ||
                message.text.contains(QStringLiteral("wl_display"));
  std::string line;
  if (nodisplay) {
    line = "morvane: needs a graphical session, but no display is reachable (" +
           described("DISPLAY") + ", " + described("WAYLAND_DISPLAY") + ")";
  } else {
    line =
        "morvane: cannot open its window: " + text.section(QLatin1Char('\n'), 0, 0).toStdString();
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  // Qt is half set up: end here, running no destructor.
  std::_Exit(1);
}

// Connected: Qt's held messages go out as they would have.
void passonheldmessages() {
  qInstallMessageHandler(passon);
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

}  // namespace

std::unique_ptr<QApplication> startqt(int& argc, char** argv) {
  nosessionbus();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  Session session;
  session.qpaplatform = qgetenv("QT_QPA_PLATFORM").toStdString();
  session.waylanddisplay = qgetenv("WAYLAND_DISPLAY").toStdString();
  session.xreachable = xreachable(qgetenv("DISPLAY").toStdString());
  if (const std::string platform = chooseplatform(session, arguments); !platform.empty())
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));

  passon = qInstallMessageHandler(holdstartupmessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  passonheldmessages();
  QApplication::setApplicationName(QStringLiteral("morvane"));
  QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
  // The desktop entry's id: how a Wayland shell finds the window's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("morvane"));

  // Below 100 % Qt draws the window's children out of place: a half-drawn
  // window is no game, so say why and end.
  if (const QScreen* screen = QGuiApplication::primaryScreen();
      screen && screen->devicePixelRatio() < 1) {
    std::fprintf(stderr,
                 "morvane: the display scale of %.0f %% is below 100 %%, which it cannot draw\n",
                 screen->devicePixelRatio() * 100);
    return nullptr;
  }
  return application;
}

}  // namespace morvane
