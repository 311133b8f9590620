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

// Whether the X server named by `display` (the DISPLAY variable) takes a
// connection on its local socket. A display on another host (host:0, as over
// ssh) is taken as reachable without a try; an empty one never is.
bool xreachable(std::string_view display);

}  // namespace morvane
