/*
 * Checks how the program picks its window system and how it explains a failed start. Tables of
 * cases drive the functions that need only their arguments: chooseplatform for the choice,
 * askedplatform for what the user asked and where, and startupmessage for the line printed. The
 * reachability checks try names that nobody should answer, and outside Windows also a socket that
 * the test opens itself.
 */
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

// A session here holds the value of QT_QPA_PLATFORM, the Wayland display and whether X is
// reachable. An empty result leaves the choice to Qt, both when the user has already chosen and
// when there is nothing to choose. With wayland-0 set, a reachable X gives xcb and an unreachable
// one gives wayland.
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

// Unlike chooseplatform, this reports only what was asked for: wayland-0 with a reachable X yields
// nothing. The command line beats the variable, both spellings of the option are reported as
// -platform, and an option without its value counts as not given.
TEST(Platform, TheUsersAskingIsFoundOnTheCommandLineFirst) {
  const struct {
    Session session;
    std::vector<std::string_view> arguments;
    const char* platform;
    const char* source;
  } cases[] = {
      {{"bogus", "", false}, {}, "bogus", "QT_QPA_PLATFORM"},
      {{"xcb", "", false}, {"-platform", "wayland"}, "wayland", "-platform"},
      {{"", "", false}, {"--platform", "offscreen"}, "offscreen", "-platform"},
      {{"", "wayland-0", true}, {"-style", "fusion"}, "", ""},
      {{"", "", false}, {"-platform"}, "", ""},
  };
  for (const auto& c : cases) {
    // Starts with a wrong value, so a call that leaves source untouched when nothing was asked
    // fails the comparison with the empty string.
    std::string source = "stale";
    EXPECT_EQ(askedplatform(c.session, c.arguments, source), c.platform) << c.platform;
    EXPECT_EQ(source, c.source) << c.platform;
  }
}

TEST(Platform, AFailedStartSaysWhatWasAskedWhatIsMissingAndWhatIsAvailable) {
  // Deliberately not in the order of the message, which puts xcb and wayland first and then
  // minimal, offscreen, vnc and wayland-egl by the alphabet.
  const std::vector<std::string> plugins = {"wayland-egl", "minimal", "offscreen",
                                            "xcb",         "wayland", "vnc"};
  // Sets what the cases have in common; the other fields keep the defaults of Failedstart, and
  // each case changes only what its message depends on. An empty source leaves out the brackets
  // after the platform's name.
  const auto failed = [](std::string platform, std::string source) {
    Failedstart made;
    made.platform = std::move(platform);
    made.source = std::move(source);
    made.runtimedir = "/run/user/1000";
    return made;
  };
  Failedstart bogus = failed("bogus", "QT_QPA_PLATFORM");
  bogus.installed = false;
  bogus.available = plugins;
  Failedstart bogusargument = bogus;
  bogusargument.source = "-platform";
  Failedstart waylandonx = failed("wayland", "QT_QPA_PLATFORM");
  waylandonx.display = ":135";
  waylandonx.xreachable = true;
  Failedstart noruntime = failed("wayland", "");
  noruntime.waylanddisplay = "wayland-0";
  noruntime.runtimedir = "";
  Failedstart noruntimeonx = noruntime;
  noruntimeonx.source = "QT_QPA_PLATFORM";
  noruntimeonx.display = ":1";
  noruntimeonx.xreachable = true;
  // Here the runtime folder is set, so the name can be looked up and the message reports a missing
  // compositor. In noruntime the folder is empty and the message blames XDG_RUNTIME_DIR instead.
  Failedstart gonewayland = failed("wayland", "");
  gonewayland.waylanddisplay = "wayland-1";
  Failedstart xabsent = failed("xcb", "-platform");
  xabsent.display = ":700";
  Failedstart xunset = failed("xcb", "-platform");
  xunset.waylanddisplay = "wayland-0";
  xunset.waylandreachable = true;
  // All defaults: with no platform named, the message speaks of a missing graphical session and
  // lists both variables.
  Failedstart nothing;
  Failedstart other = failed("vnc", "QT_QPA_PLATFORM");
  other.detail = "qt.qpa.vnc: cannot listen";
  // The whole list is taken as one name that is neither wayland nor xcb, so Qt's own detail is
  // passed on, as for vnc, and the empty runtime folder is not mentioned.
  Failedstart list = failed("wayland;xcb", "QT_QPA_PLATFORM");
  list.runtimedir = "";
  list.detail = "qt.qpa.xcb: could not connect to display :9";

  const struct {
    const char* what;
    Failedstart failed;
    const char* line;
  } cases[] = {
      {"a platform Qt does not have", bogus,
       "morvane: the platform 'bogus' (QT_QPA_PLATFORM) is not installed; available: xcb, "
       "wayland, minimal, offscreen, vnc, wayland-egl"},
      {"the same on the command line", bogusargument,
       "morvane: the platform 'bogus' (-platform) is not installed; available: xcb, wayland, "
       "minimal, offscreen, vnc, wayland-egl"},
      {"Wayland asked for where only X runs", waylandonx,
       "morvane: the platform 'wayland' (QT_QPA_PLATFORM) finds no Wayland compositor "
       "(WAYLAND_DISPLAY unset); available: xcb (DISPLAY=\":135\")"},
      {"WAYLAND_DISPLAY without XDG_RUNTIME_DIR", noruntime,
       "morvane: the platform 'wayland' cannot find its compositor: WAYLAND_DISPLAY=\"wayland-0\" "
       "is a name in XDG_RUNTIME_DIR, which is unset; no X server is reachable either (DISPLAY "
       "unset)"},
      {"the same, asked for, with an X server", noruntimeonx,
       "morvane: the platform 'wayland' (QT_QPA_PLATFORM) cannot find its compositor: "
       "WAYLAND_DISPLAY=\"wayland-0\" is a name in XDG_RUNTIME_DIR, which is unset; available: "
       "xcb (DISPLAY=\":1\")"},
      {"a compositor gone", gonewayland,
       "morvane: the platform 'wayland' finds no Wayland compositor "
       "(WAYLAND_DISPLAY=\"wayland-1\"); no X server is reachable either (DISPLAY unset)"},
      {"X asked for, no server there", xabsent,
       "morvane: the platform 'xcb' (-platform) finds no X server at DISPLAY=\":700\"; no "
       "Wayland compositor is reachable either (WAYLAND_DISPLAY unset)"},
      {"X asked for without DISPLAY, Wayland there", xunset,
       "morvane: the platform 'xcb' (-platform) finds no X server: DISPLAY is unset; "
       "available: wayland (WAYLAND_DISPLAY=\"wayland-0\")"},
      {"nothing asked, nothing there", nothing,
       "morvane: needs a graphical session, but no display is reachable (DISPLAY unset, "
       "WAYLAND_DISPLAY unset)"},
      {"another platform failing in its own way", other,
       "morvane: the platform 'vnc' (QT_QPA_PLATFORM) cannot start: qt.qpa.vnc: cannot listen"},
      {"a list of platforms to try, each failing", list,
       "morvane: the platform 'wayland;xcb' (QT_QPA_PLATFORM) cannot start: qt.qpa.xcb: could "
       "not connect to display :9"},
  };
  for (const auto& c : cases) EXPECT_EQ(startupmessage(c.failed), c.line) << c.what;
}

// An absolute path needs no runtime folder, while a plain name does. An empty name also passes
// when there is a folder, but being locatable does not mean that a compositor answers: the last
// line has both parts and still fails.
TEST(Platform, AWaylandSocketIsAPathOrANameInTheRuntimeFolder) {
  EXPECT_TRUE(waylandlocatable("/tmp/compositor", ""));
  EXPECT_TRUE(waylandlocatable("wayland-0", "/run/user/1000"));
  EXPECT_TRUE(waylandlocatable("", "/run/user/1000"));
  EXPECT_FALSE(waylandlocatable("wayland-0", ""));
  EXPECT_FALSE(waylandlocatable("", ""));
  EXPECT_FALSE(waylandreachable("wayland-0", ""));
  EXPECT_FALSE(waylandreachable("no-such-compositor", "/nonexistent"));
}

TEST(Platform, NoXServerAnswersOnAFreeDisplayOrABadName) {
  // Some names are malformed and some are well formed with no server expected behind them, such as
  // :65000. The name :1e guards against reading only the leading digits, which would probe display
  // 1.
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
  // The copy starts at byte 1: the zero left in byte 0 by the initialization marks an abstract
  // name, so no file is created under /tmp.
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  // The exact length matters, since zeros after an abstract name would count as part of it. It is
  // the offset of sun_path, one for the leading zero and 21 for the path.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
  // Nothing here calls accept: a connection to a listening Unix socket succeeds as soon as it is
  // queued.
  ASSERT_EQ(listen(fd, 1), 0);
  EXPECT_TRUE(xreachable(":64999"));
  // The host unix and the screen number .0 must lead to the same socket as the short form.
  EXPECT_TRUE(xreachable("unix:64999.0"));
  // Closing the socket frees the abstract name with nothing to unlink. The last check then shows
  // that the earlier answers came from this listener.
  close(fd);
  EXPECT_FALSE(xreachable(":64999"));
}
#endif

}  // namespace
}  // namespace morvane
