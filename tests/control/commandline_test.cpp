// The command line: the program's own options, a toolkit's passed through,
// and the one-line errors for everything else.
#include "control/commandline.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::testing {
namespace {

// A toolkit that takes -value with a value and -flag alone, with one dash or
// two.
class Toolkit final : public Toolkitoptions {
 public:
  std::string_view usage() const override { return "[toolkit options]"; }
  std::optional<std::size_t> takes(std::string_view option) const override {
    if (option == "-value" || option == "--value") return 1;
    if (option == "-flag" || option == "--flag") return 0;
    return std::nullopt;
  }
};
const Toolkit toolkit;

// One command line and the decision expected for it. The arguments leave out the program's name,
// and the views point at string literals, which outlive the case. The name becomes part of the
// test's name, so it must be unique and hold only characters that GoogleTest accepts there.
struct Case {
  const char* name;
  std::vector<std::string_view> arguments;
  Commandline::Action action;
  std::string message;  // for errors
};

class ReadCommandline : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommandline, DecidesByTheFirstArgumentThatIsNotTheToolkits) {
  const Case& c = GetParam();
  const Commandline got = readcommandline(c.arguments, Program::desktop, &toolkit);
  EXPECT_EQ(got.action, c.action);
  EXPECT_EQ(got.message, c.message);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing case is then shown as its command line, such as "-platform xcb", instead of as raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
  if (c.arguments.empty()) *out << "no arguments";
  for (std::size_t i = 0; i < c.arguments.size(); ++i) *out << (i ? " " : "") << c.arguments[i];
}

// Short names for the tables below. The Answer test hides help and version behind local results of
// the same names.
constexpr auto play = Commandline::play;
constexpr auto help = Commandline::help;
constexpr auto version = Commandline::version;
constexpr auto error = Commandline::error;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandline,
    ::testing::Values(
        Case{"None", {}, play, ""}, Case{"Help", {"--help"}, help, ""}, Case{"H", {"-h"}, help, ""},
        Case{"Version", {"--version"}, version, ""},
        // The toolkit's options, with one dash or two, with their values.
        Case{"ToolkitOptions", {"-value", "xcb", "--flag", "--value", "1"}, play, ""},
        Case{"ToolkitThenHelp", {"-flag", "-value", ":3", "--help"}, help, ""},
        // A value is never taken for an option of the program's own.
        Case{"ValueOfToolkitOption", {"-value", "--version"}, play, ""},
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
             {"-flag", "-value"},
             error,
             "morvane: option '-value' needs a value; try 'morvane --help'"},
        // Left to right: the first that decides wins.
        Case{"ErrorFirst",
             {"--frob", "--help"},
             error,
             "morvane: unknown option '--frob'; try 'morvane --help'"},
        Case{"VersionFirst", {"--version", "--frob"}, version, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An argument is quoted whole up to 64 bytes; a longer one is cut short, never
// inside a character, and its length said.
TEST(ReadCommandline, CutsALongArgumentShortInItsError) {
  const std::string at64 = "--" + std::string(62, 'x');
  EXPECT_EQ(readcommandline({at64}).message,
            "morvane: unknown option '" + at64 + "'; try 'morvane --help'");
  const std::string longer = "--" + std::string(100'000, 'x');
  EXPECT_EQ(readcommandline({longer}).message, "morvane: unknown option '--" +
                                                   std::string(59, 'x') +
                                                   "...' (100002 bytes); try 'morvane --help'");
  // 「ー」 is three bytes: the 20th spans bytes 59 to 61, past the 61 kept.
  std::string kana = "--";
  for (int i = 0; i < 30; ++i) kana += "ー";
  std::string kept = "--";
  for (int i = 0; i < 19; ++i) kept += "ー";
  EXPECT_EQ(readcommandline({kana}).message,
            "morvane: unknown option '" + kept + "...' (92 bytes); try 'morvane --help'");
}

TEST(Usage, ListsEveryKeyOfTheGame) {
  const std::string text = usage(Program::desktop, &toolkit);
  EXPECT_TRUE(text.starts_with("Usage: morvane [--help] [--version] [toolkit options]\n")) << text;
  for (const char* key : {"Left, Right", "Up", "Down", "Space", "P ", "N ", "Esc"})
    EXPECT_NE(text.find("\n  " + std::string(key)), std::string::npos) << key;
  EXPECT_TRUE(text.ends_with("quit\n")) << text;
}

// The Windows program: no Qt to pass options to, and the help as Windows asks
// for it.
TEST(ReadWindowsCommandline, TakesItsOwnOptionsAlone) {
  // The pair -platform xcb, accepted in the table for Qt, is an error here at its first word. In
  // the --version case the unknown -style after it is not reported, because the first argument has
  // already decided.
  const struct {
    std::vector<std::string_view> arguments;
    Commandline::Action action;
    std::string message;
  } cases[] = {
      {{}, play, ""},
      {{"--help"}, help, ""},
      {{"/?"}, help, ""},
      {{"--version", "-style"}, version, ""},
      {{"-platform", "xcb"}, error, "morvane: unknown option '-platform'; try 'morvane --help'"},
      {{"-reverse"}, error, "morvane: unknown option '-reverse'; try 'morvane --help'"},
      {{"/x"}, error, "morvane: unexpected argument '/x'; try 'morvane --help'"},
  };
  for (const auto& c : cases) {
    // Program::windows selects the Windows rules; without it the call follows the Qt program's, as
    // the check after the loop does.
    const Commandline got = readcommandline(c.arguments, Program::windows);
    EXPECT_EQ(got.action, c.action) << c.message;
    EXPECT_EQ(got.message, c.message);
  }
  // "/?" is no option of the desktop program's.
  EXPECT_EQ(readcommandline({"/?"}).action, error);
}

// The Windows help names the keys as Windows does, each for what the desktop
// program's help says it does, in the same order.
TEST(Usage, NamesTheKeysTheWindowsWayForTheSameActions) {
  // Splits the key list of a help text into pairs of key and action, in the order of the lines.
  const auto keys = [](const std::string& text) {
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t at = text.find("\nKeys:\n");
    EXPECT_NE(at, std::string::npos) << text;
    // Skips the seven characters of "\nKeys:\n" to the start of the first key line. Everything
    // from there on is read as key lines, so the list must be the last section of the help.
    at += 7;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      // A key ends at the first double space after the two-space indent, so "Left arrow, Right
      // arrow" with its single spaces stays whole. For "  Esc    quit" the gap is at 5, the key is
      // the 3 characters from position 2, and the action starts at the next character that is not
      // a space.
      const std::size_t gap = line.find("  ", 2);
      const std::size_t action = line.find_first_not_of(' ', gap);
      found.emplace_back(line.substr(2, gap - 2), line.substr(action));
      at = end + 1;
    }
    return found;
  };
  const std::string windows = usage(Program::windows);
  EXPECT_TRUE(windows.starts_with("Usage: morvane [--help] [--version]\n")) << windows;
  const auto ours = keys(windows), qts = keys(usage());
  // Both size checks are assertions that stop the test, because the lines below index the two
  // lists up to entry 6.
  ASSERT_EQ(ours.size(), qts.size());
  ASSERT_EQ(ours.size(), 7u);
  // Only the actions must agree; the key names differ on purpose.
  for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i].second, qts[i].second) << i;
  EXPECT_EQ(ours[0].first, "Left arrow, Right arrow");
  EXPECT_EQ(ours[3].first, "Spacebar");
  EXPECT_EQ(ours[6].first, "Esc");
}

TEST(Answer, GivesEachStreamItsTextAndTheStatus) {
  const auto answer = [](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "morvane");
    return answercommandline(static_cast<int>(arguments.size()), arguments.data(), Program::desktop,
                             &toolkit);
  };
  EXPECT_FALSE(answer({}).has_value());
  EXPECT_FALSE(answer({"-value", "xcb"}).has_value());

  const auto help = answer({"--help"});
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->status, 0);
  EXPECT_EQ(help->out, usage(Program::desktop, &toolkit));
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
