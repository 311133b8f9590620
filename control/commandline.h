// The program's command line, read before the window system is touched, so
// that --help, --version and a mistyped option work without a display. The Qt
// program lets the options of Qt itself (-platform, -style, ...) pass through
// to Qt; the Windows program has none but its own, and names the keys as
// Windows does. No option changes the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The program whose command line it is.
enum class Program { qt, windows };

struct Commandline {
  enum Action { play, help, version, error };
  Action action = play;
  // For error: the one line to print on the standard error stream.
  std::string message;
};

// Reads the arguments after the program's name, left to right: the first
// --help (-h, and /? on Windows), --version or bad argument decides;
// otherwise the game is played.
Commandline readcommandline(const std::vector<std::string_view>& arguments,
                            Program program = Program::qt);

// What --help prints: the usage and the keys, as in the manual page (for
// Windows under the keys' Windows names).
std::string usage(Program program = Program::qt);
// What --version prints: "morvane" and the version.
std::string versionline();

// What the command line answers without a game: the texts for the standard
// output and error streams and the exit status (0 for --help and --version,
// 2 for a bad argument).
struct Answer {
  int status = 0;
  std::string out;
  std::string err;
};
// The answer to main's arguments, or none when the game is to be played.
std::optional<Answer> answercommandline(int argc, const char* const* argv,
                                        Program program = Program::qt);

}  // namespace morvane
