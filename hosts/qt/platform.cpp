#include "hosts/qt/platform.h"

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
    if (argument == "-platform" || argument == "--platform") return "";
  }
  if (session.xreachable) return "xcb";
  if (!session.waylanddisplay.empty()) return "wayland";
  return "";
}

#ifdef _WIN32
bool xreachable(std::string_view) { return false; }
#else
namespace {

// Whether a Unix socket at `path` takes a connection; a leading '@' names an
// abstract socket, as the X server opens beside the one in /tmp/.X11-unix.
bool connects(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  std::size_t length = offsetof(sockaddr_un, sun_path) + path.size();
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

bool xreachable(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
  return connects("@" + socket) || connects(socket);
}
#endif

}  // namespace morvane
