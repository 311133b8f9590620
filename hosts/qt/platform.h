// The window system the program asks Qt for, chosen before Qt starts. Where an
// X server is reachable (also XWayland under GNOME or KDE) it is preferred: the
// window then centres itself and keeps its fixed frame with no maximize button.
// On a session with Wayland alone the program runs on Wayland natively. The
// user's own choice, QT_QPA_PLATFORM or -platform, always wins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct Session {
  // QT_QPA_PLATFORM, WAYLAND_DISPLAY as found; empty when unset.
  std::string qpaplatform;
  std::string waylanddisplay;
  // Whether DISPLAY names an X server that answers.
  bool xreachable = false;
};

// The platform plugin to ask for ("xcb" or "wayland"), or "" to leave the
// choice to the user's setting or to Qt.
std::string chooseplatform(const Session& session, const std::vector<std::string_view>& arguments);

// The platform the user asked for, "" if none: the value of -platform (or
// --platform) on the command line, else QT_QPA_PLATFORM. `source` is set to
// where it was found, "-platform" or "QT_QPA_PLATFORM".
std::string askedplatform(const Session& session, const std::vector<std::string_view>& arguments,
                          std::string& source);

// What is known when the window system cannot be reached, from the
// environment, Qt's own messages and probes of the displays' sockets.
struct Failedstart {
  // The platform asked for or chosen; "" when Qt was left to choose.
  std::string platform;
  // Where the user asked for it ("QT_QPA_PLATFORM", "-platform"); "" when
  // the program chose it from the session.
  std::string source;
  // False where Qt has no plugin of that name; then `available` lists Qt's.
  bool installed = true;
  std::vector<std::string> available;
  // DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR as found; empty when unset.
  std::string display;
  std::string waylanddisplay;
  std::string runtimedir;
  bool xreachable = false;
  bool waylandreachable = false;
  // Qt's own first line, for a failure of another kind.
  std::string detail;
};

// The one line that says what was asked for, what is missing and what is
// available instead, beginning "morvane: ", without a line end.
std::string startupmessage(const Failedstart& failed);

// Whether a Wayland platform can find its compositor's socket at all:
// WAYLAND_DISPLAY (wayland-0 when unset) is a path, or a name in
// XDG_RUNTIME_DIR, which must then be set.
bool waylandlocatable(std::string_view waylanddisplay, std::string_view runtimedir);

// Whether a Wayland compositor takes a connection on that socket.
bool waylandreachable(std::string_view waylanddisplay, std::string_view runtimedir);

// Whether the X server named by `display` (the DISPLAY variable) takes a
// connection on its local socket. A display on another host (host:0, as over
// ssh) is taken as reachable without a try; an empty one never is.
bool xreachable(std::string_view display);

}  // namespace morvane
