// The command line: the program's own options, Qt's passed through, and the
// one-line errors for everything else.
#include "control/commandline.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::testing {
namespace {

struct Case {
  const char* name;
  std::vector<std::string_view> arguments;
  Commandline::Action action;
  std::string message;  // for errors
};

class ReadCommandline : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommandline, DecidesByTheFirstArgumentThatIsNotQts) {
  const Case& c = GetParam();
  const Commandline got = readcommandline(c.arguments);
  EXPECT_EQ(got.action, c.action);
  EXPECT_EQ(got.message, c.message);
}

void PrintTo(const Case& c, std::ostream* out) {
  if (c.arguments.empty()) *out << "no arguments";
  for (std::size_t i = 0; i < c.arguments.size(); ++i) *out << (i ? " " : "") << c.arguments[i];
}

constexpr auto play = Commandline::play;
constexpr auto help = Commandline::help;
constexpr auto version = Commandline::version;
constexpr auto error = Commandline::error;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandline,
    ::testing::Values(
        Case{"None", {}, play, ""}, Case{"Help", {"--help"}, help, ""}, Case{"H", {"-h"}, help, ""},
        Case{"Version", {"--version"}, version, ""},
        // Qt's options, with one dash or two, with their values.
        Case{"QtOptions", {"-platform", "xcb", "-style", "Fusion"}, play, ""},
        Case{"QtWithTwoDashes", {"--platform", "offscreen", "-reverse", "-style=Fusion"}, play, ""},
        Case{"QtThenHelp",
             {"-display", ":3", "-qwindowgeometry", "100x100+0+0", "--help"},
             help,
             ""},
        // A value is never taken for an option of the program's own.
        Case{"ValueOfQtOption", {"-style", "--version"}, play, ""},
        Case{"UnknownLong",
             {"--frob"},
             error,
             "morvane: unknown option '--frob'; try 'morvane --help'"},
        Case{"UnknownShort", {"-x"}, error, "morvane: unknown option '-x'; try 'morvane --help'"},
        Case{"HelpWithValue",
             {"--help=yes"},
             error,
             "morvane: unknown option '--help=yes'; try 'morvane --help'"},
        Case{"Positional",
             {"level3"},
             error,
             "morvane: unexpected argument 'level3'; try 'morvane --help'"},
        Case{"Dash", {"-"}, error, "morvane: unexpected argument '-'; try 'morvane --help'"},
        Case{"MissingValue",
             {"-platform"},
             error,
             "morvane: option '-platform' needs a value; try 'morvane --help'"},
        // Left to right: the first that decides wins.
        Case{"ErrorFirst",
             {"--frob", "--help"},
             error,
             "morvane: unknown option '--frob'; try 'morvane --help'"},
        Case{"VersionFirst", {"--version", "--frob"}, version, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Usage, ListsEveryKeyOfTheGame) {
  const std::string text = usage();
  EXPECT_TRUE(text.starts_with("Usage: morvane ")) << text;
  for (const char* key : {"Left, Right", "Up", "Down", "Space", "P ", "N ", "Esc"})
    EXPECT_NE(text.find("\n  " + std::string(key)), std::string::npos) << key;
  EXPECT_TRUE(text.ends_with("quit\n")) << text;
}

TEST(Answer, GivesEachStreamItsTextAndTheStatus) {
  const auto answer = [](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "morvane");
    return answercommandline(static_cast<int>(arguments.size()), arguments.data());
  };
  EXPECT_FALSE(answer({}).has_value());
  EXPECT_FALSE(answer({"-platform", "xcb"}).has_value());

  const auto help = answer({"--help"});
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->status, 0);
  EXPECT_EQ(help->out, usage());
  EXPECT_EQ(help->err, "");

  const auto version = answer({"--version"});
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->status, 0);
  EXPECT_EQ(version->out, versionline() + "\n");

  const auto wrong = answer({"--frob"});
  ASSERT_TRUE(wrong.has_value());
  EXPECT_EQ(wrong->status, 2);
  EXPECT_EQ(wrong->out, "");
  EXPECT_EQ(wrong->err, "morvane: unknown option '--frob'; try 'morvane --help'\n");
}

}  // namespace
}  // namespace morvane::testing
