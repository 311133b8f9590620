// The program's command line, read before the window system is touched, so
// that --help, --version and a mistyped option work without a display. A
// program whose toolkit reads options of its own (Qt's -platform, -style, ...)
// names them through Toolkitoptions, and they pass through to it; the Windows
// program has none but its own, and names the keys as Windows does. No option
// changes the game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The program whose command line it is: the desktop's, or the Windows
// program's, which takes /? for the help too and names the keys as Windows
// does.
enum class Program { desktop, windows };

// The options that a program's toolkit reads itself.
class Toolkitoptions {
 public:
  // How the usage line names them, after the program's own.
  virtual std::string_view usage() const = 0;
  // Of an argument that starts with a dash, the number of arguments after it
  // that the toolkit takes as its values (0 or 1), where it is the toolkit's;
  // none where it is not.
  virtual std::optional<std::size_t> takes(std::string_view option) const = 0;

 protected:
  ~Toolkitoptions() = default;
};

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
                            Program program = Program::desktop,
                            const Toolkitoptions* toolkit = nullptr);

// What --help prints: the usage and the keys, as in the manual page (for
// Windows under the keys' Windows names).
std::string usage(Program program = Program::desktop, const Toolkitoptions* toolkit = nullptr);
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
                                        Program program = Program::desktop,
                                        const Toolkitoptions* toolkit = nullptr);

}  // namespace morvane
