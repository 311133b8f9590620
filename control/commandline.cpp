#include "control/commandline.h"

#include <initializer_list>

#include "control/usagekeys.h"

namespace morvane {
namespace {

// An argument as an error quotes it: whole up to this many bytes, cut short
// (at a character's start) beyond, so that the line stays a line.
constexpr std::size_t quoted = 64;

// The parts one after another. Built by appending: GCC 12 at -O3 takes a
// literal put before a string (an insert at its start) for a copy that may
// overlap itself, and warns (-Wrestrict) where nothing overlaps.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string whole;
  for (const std::string_view part : parts) whole += part;
  return whole;
}

std::string quote(std::string_view argument) {
  if (argument.size() <= quoted) return joined({"'", argument, "'"});
  std::size_t end = quoted - 3;
  // Not inside a character of UTF-8: back to the start of the one cut.
  while (end > 0 && (static_cast<unsigned char>(argument[end]) & 0xC0) == 0x80) --end;
  return joined(
      {"'", argument.substr(0, end), "...' (", std::to_string(argument.size()), " bytes)"});
}

Commandline wrong(std::string_view what) {
  return {Commandline::error, joined({"morvane: ", what, "; try 'morvane --help'"})};
}

}  // namespace

Commandline readcommandline(const std::vector<std::string_view>& arguments, Program program,
                            const Toolkitoptions* toolkit) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") return {Commandline::help, {}};
    // The help as Windows programs are asked for it.
    if (program == Program::windows && argument == "/?") return {Commandline::help, {}};
    if (argument == "--version") return {Commandline::version, {}};
    if (argument.size() < 2 || argument[0] != '-')
      return wrong(joined({"unexpected argument ", quote(argument)}));
    const std::optional<std::size_t> values =
        toolkit != nullptr ? toolkit->takes(argument) : std::nullopt;
    if (!values) return wrong(joined({"unknown option ", quote(argument)}));
    if (*values > arguments.size() - i - 1)
      return wrong(joined({"option ", quote(argument), " needs a value"}));
    i += *values;
  }
  return {};
}

std::string usage(Program program, const Toolkitoptions* toolkit) {
  return joined(
      {"Usage: morvane [--help] [--version]", toolkit != nullptr ? " " : "",
       toolkit != nullptr ? toolkit->usage() : "",
       "\n"
       "Morvane, a falling-block puzzle game: its window 「モルヴェイン」 opens at once and\n"
       "the game ends when the window is closed, on Esc, or after GAME OVER.\n"
       "\n"
       "Keys:\n",
       program == Program::windows ? windowskeys : usagekeys});
}

std::string versionline() { return joined({"morvane ", MORVANE_VERSION}); }

std::optional<Answer> answercommandline(int argc, const char* const* argv, Program program,
                                        const Toolkitoptions* toolkit) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Commandline commandline = readcommandline(arguments, program, toolkit);
  switch (commandline.action) {
    case Commandline::help:
      return Answer{0, usage(program, toolkit), {}};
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
