#include "hosts/qt/platform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace morvane {
namespace {

TEST(Platform, TheUsersChoiceWinsThenXThenWayland) {
  const struct {
    const char* what;
    Session session;
    std::vector<std::string_view> arguments;
    const char* chosen;
  } cases[] = {
      {"X reachable, Wayland too (XWayland)", {"", "wayland-0", true}, {}, "xcb"},
      {"Wayland alone", {"", "wayland-0", false}, {}, "wayland"},
      {"X alone", {"", "", true}, {}, "xcb"},
      {"nothing: Qt says what is missing", {"", "", false}, {}, ""},
      {"QT_QPA_PLATFORM set", {"wayland", "wayland-0", true}, {}, ""},
      {"-platform given", {"", "wayland-0", true}, {"-platform", "wayland"}, ""},
      {"--platform given", {"", "", true}, {"--platform", "offscreen"}, ""},
      {"a Qt option with another value", {"", "wayland-0", false}, {"-style", "fusion"}, "wayland"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseplatform(c.session, c.arguments), c.chosen) << c.what;
  }
}

TEST(Platform, NoXServerAnswersOnAFreeDisplayOrABadName) {
  for (const char* display : {"", "0", ":", ":x", ":65000", "unix:65000.0", ":1e"}) {
    EXPECT_FALSE(xreachable(display)) << display;
  }
#ifdef _WIN32
  // Windows has one window system: none is ever chosen.
  EXPECT_FALSE(xreachable("localhost:10.0"));
#else
  // Over the network no connection is tried.
  EXPECT_TRUE(xreachable("localhost:10.0"));
#endif
}

#ifndef _WIN32
// A listening socket where an X server on display 64999 would open its
// abstract one.
TEST(Platform, AServerListeningOnTheDisplaysSocketIsReachable) {
  const std::string path = "/tmp/.X11-unix/X64999";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  EXPECT_TRUE(xreachable(":64999"));
  EXPECT_TRUE(xreachable("unix:64999.0"));
  close(fd);
  EXPECT_FALSE(xreachable(":64999"));
}
#endif

}  // namespace
}  // namespace morvane
