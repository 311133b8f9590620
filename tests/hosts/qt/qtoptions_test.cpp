// The Qt program's command line: Qt's own options pass through to Qt, with one
// dash or two and with their values; anything else is the program's to judge.
#include "hosts/qt/qtoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvane::testing {
namespace {

TEST(Qtoptions, QtsOwnOptionsPassThroughAndNothingElse) {
  const struct {
    std::vector<std::string_view> arguments;
    Commandline::Action action;
    std::string message;
  } cases[] = {
      {{"-platform", "xcb", "-style", "Fusion"}, Commandline::play, ""},
      {{"--platform", "offscreen", "-reverse", "-style=Fusion"}, Commandline::play, ""},
      {{"-display", ":3", "-qwindowgeometry", "100x100+0+0", "--help"}, Commandline::help, ""},
      {{"-qmljsdebugger=port:1234", "--nograb"}, Commandline::play, ""},
      {{"-style", "--version"}, Commandline::play, ""},
      {{"-platform"},
       Commandline::error,
       "morvane: option '-platform' needs a value; try 'morvane --help'"},
      {{"-stylus"}, Commandline::error, "morvane: unknown option '-stylus'; try 'morvane --help'"},
  };
  for (const auto& c : cases) {
    const Commandline got = readcommandline(c.arguments, Program::desktop, &qtoptions());
    EXPECT_EQ(got.action, c.action) << c.arguments.front();
    EXPECT_EQ(got.message, c.message);
  }
  EXPECT_TRUE(usage(Program::desktop, &qtoptions())
                  .starts_with("Usage: morvane [--help] [--version] [Qt options, such as "
                               "-platform NAME or -style NAME]\n"));
}

}  // namespace
}  // namespace morvane::testing
