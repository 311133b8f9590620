#include "control/commandline.h"

#include <algorithm>
#include <array>

#include "control/usagekeys.h"

namespace morvane {
namespace {

// The options that Qt's application classes and their X11 and Wayland
// platforms read themselves; Qt takes each with one dash or two.
constexpr std::array<std::string_view, 16> qtwithvalue = {"platform",
                                                          "platformpluginpath",
                                                          "platformtheme",
                                                          "plugin",
                                                          "qwindowgeometry",
                                                          "geometry",
                                                          "qwindowtitle",
                                                          "title",
                                                          "qwindowicon",
                                                          "icon",
                                                          "session",
                                                          "display",
                                                          "name",
                                                          "visual",
                                                          "style",
                                                          "stylesheet"};
constexpr std::array<std::string_view, 4> qtflags = {"reverse", "widgetcount", "nograb", "dograb"};
constexpr std::array<std::string_view, 3> qtwithequals = {
    "style=", "stylesheet=", "qmljsdebugger="};

bool among(auto table, std::string_view name) {
  return std::find(table.begin(), table.end(), name) != table.end();
}

Commandline wrong(std::string_view what) {
  return {Commandline::error, "morvane: " + std::string(what) + "; try 'morvane --help'"};
}

}  // namespace

Commandline readcommandline(const std::vector<std::string_view>& arguments, Program program) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") return {Commandline::help, {}};
    // The help as Windows programs are asked for it.
    if (program == Program::windows && argument == "/?") return {Commandline::help, {}};
    if (argument == "--version") return {Commandline::version, {}};
    if (argument.size() < 2 || argument[0] != '-')
      return wrong("unexpected argument '" + std::string(argument) + "'");

    if (program != Program::qt) return wrong("unknown option '" + std::string(argument) + "'");
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    if (among(qtflags, name)) continue;
    if (std::any_of(qtwithequals.begin(), qtwithequals.end(),
                    [name](std::string_view prefix) { return name.starts_with(prefix); }))
      continue;
    if (among(qtwithvalue, name)) {
      if (i + 1 == arguments.size())
        return wrong("option '" + std::string(argument) + "' needs a value");
      ++i;
      continue;
    }
    return wrong("unknown option '" + std::string(argument) + "'");
  }
  return {};
}

std::string usage(Program program) {
  const std::string_view options =
      program == Program::qt ? " [Qt options, such as -platform NAME or -style NAME]" : "";
  return "Usage: morvane [--help] [--version]" + std::string(options) +
         "\n"
         "Morvane, a falling-block puzzle game: its window 「モルヴェイン」 opens at once and\n"
         "the game ends when the window is closed, on Esc, or after GAME OVER.\n"
         "\n"
         "Keys:\n" +
         std::string(program == Program::windows ? windowskeys : usagekeys);
}

std::string versionline() { return std::string("morvane ") + MORVANE_VERSION; }

std::optional<Answer> answercommandline(int argc, const char* const* argv, Program program) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Commandline commandline = readcommandline(arguments, program);
  switch (commandline.action) {
    case Commandline::help:
      return Answer{0, usage(program), {}};
    case Commandline::version:
      return Answer{0, versionline() + "\n", {}};
    case Commandline::error:
      return Answer{2, {}, commandline.message + "\n"};
    case Commandline::play:
      break;
  }
  return std::nullopt;
}

}  // namespace morvane
