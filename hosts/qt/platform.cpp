/*
 * Picks the platform plugin to ask Qt for and words the error line for a failed start. Both work
 * only on the values the caller put into Session and Failedstart, so they read no environment
 * themselves. The probes that can supply the reachable flags try a real connection to the display
 * server's Unix socket; on Windows they answer false.
 */
#include "hosts/qt/platform.h"

#include <algorithm>
#include <cstddef>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace morvane {

std::string chooseplatform(const Session& session, const std::vector<std::string_view>& arguments) {
  if (!session.qpaplatform.empty()) return "";
  for (const std::string_view argument : arguments) {
    // The option alone decides here, even as the last argument with no value; askedplatform counts
    // it only when a value follows.
    if (argument == "-platform" || argument == "--platform") return "";
  }
  if (session.xreachable) return "xcb";
  // Rests on the variable being set, not on a probe of the compositor.
  if (!session.waylanddisplay.empty()) return "wayland";
  return "";
}

std::string askedplatform(const Session& session, const std::vector<std::string_view>& arguments,
                          std::string& source) {
  // Writing i + 1 < size keeps the value in range and also holds for an empty list, where size - 1
  // would wrap round. The first match wins, before the environment is looked at.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-platform" || arguments[i] == "--platform") {
      source = "-platform";
      return std::string(arguments[i + 1]);
    }
  }
  if (!session.qpaplatform.empty()) {
    source = "QT_QPA_PLATFORM";
    return session.qpaplatform;
  }
  source.clear();
  return "";
}

namespace {

std::string described(std::string_view variable, std::string_view value) {
  if (value.empty()) return std::string(variable) + " unset";
  return std::string(variable) + "=\"" + std::string(value) + "\"";
}

std::string joined(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// One of Qt's Wayland platforms alone, not a list of platforms to try in turn.
bool iswayland(std::string_view platform) {
  // So "wayland-egl" passes and "wayland;xcb" does not; substr shortens itself for names under
  // seven characters.
  return platform.substr(0, 7) == "wayland" && platform.find(';') == std::string_view::npos;
}

}  // namespace

std::string startupmessage(const Failedstart& failed) {
  const std::string x = described("DISPLAY", failed.display);
  const std::string wayland = described("WAYLAND_DISPLAY", failed.waylanddisplay);
  // Both empty means that neither the user nor the program named a platform, so there is none to
  // blame in the message.
  if (failed.platform.empty() && failed.source.empty()) {
    return "morvane: needs a graphical session, but no display is reachable (" + x + ", " +
           wayland + ")";
  }
  std::string line = "morvane: the platform '" + failed.platform + "'";
  if (!failed.source.empty()) line += " (" + failed.source + ")";
  if (!failed.installed) {
    line += " is not installed";
    // The desktop's own two first, then the rest as Qt names them, sorted.
    std::vector<std::string> available = failed.available;
    const auto rank = [](const std::string& name) {
      return name == "xcb" ? 0 : name == "wayland" ? 1 : 2;
    };
    // Equal ranks fall back to the alphabet: offscreen, wayland, minimal, xcb becomes xcb,
    // wayland, minimal, offscreen.
    std::sort(available.begin(), available.end(), [&](const std::string& a, const std::string& b) {
      return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    if (!available.empty()) line += "; available: " + joined(available);
    return line;
  }
  if (failed.platform == "xcb") {
    line += failed.display.empty() ? " finds no X server: DISPLAY is unset"
                                   : " finds no X server at " + x;
    if (failed.waylandreachable) return line + "; available: wayland (" + wayland + ")";
    return line + "; no Wayland compositor is reachable either (" + wayland + ")";
  }
  if (iswayland(failed.platform)) {
    // Without a directory to look in, no socket could even be tried, so the message names that
    // cause instead of an absent compositor.
    if (!waylandlocatable(failed.waylanddisplay, failed.runtimedir)) {
      line += " cannot find its compositor: " + wayland + " is a name in XDG_RUNTIME_DIR, " +
              "which is unset";
    } else {
      line += " finds no Wayland compositor (" + wayland + ")";
    }
    if (failed.xreachable) return line + "; available: xcb (" + x + ")";
    return line + "; no X server is reachable either (" + x + ")";
  }
  line += " cannot start";
  if (!failed.detail.empty()) line += ": " + failed.detail;
  return line;
}

bool waylandlocatable(std::string_view waylanddisplay, std::string_view runtimedir) {
  return (!waylanddisplay.empty() && waylanddisplay.front() == '/') || !runtimedir.empty();
}

#ifdef _WIN32
bool waylandreachable(std::string_view, std::string_view) { return false; }
bool xreachable(std::string_view) { return false; }
#else
namespace {

// Whether a Unix socket at `path` takes a connection; a leading '@' names an
// abstract socket, as the X server opens beside the one in /tmp/.X11-unix.
bool connects(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte stays free for the terminating NUL, which the zeroed address supplies.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  std::size_t length = offsetof(sockaddr_un, sun_path) + path.size();
  // An abstract name starts with a NUL and is measured by length alone, so a counted terminator
  // would become part of it. A file path counts its terminator.
  if (path[0] == '@') {
    address.sun_path[0] = '\0';
  } else {
    ++length;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool done =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(length)) == 0;
  close(fd);
  return done;
}

}  // namespace

bool waylandreachable(std::string_view waylanddisplay, std::string_view runtimedir) {
  if (!waylandlocatable(waylanddisplay, runtimedir)) return false;
  const std::string name(waylanddisplay.empty() ? "wayland-0" : waylanddisplay);
  return connects(name.front() == '/' ? name : std::string(runtimedir) + "/" + name);
}

bool xreachable(std::string_view display) {
  // The last colon separates host from number, since a host may contain colons itself.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;
  std::string_view number = display.substr(colon + 1);
  // Drops the screen: ":0.1" gives "0", and without a dot the whole rest stays.
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
  // Either socket will do; for ":0" these are the abstract and the file form of /tmp/.X11-unix/X0.
  return connects("@" + socket) || connects(socket);
}
#endif

}  // namespace morvane
