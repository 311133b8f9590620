// Morvane on the Win32 API: reads its command line, opens the window Formmain
// and runs the game in it until it ends.
#include <windows.h>

#include <string>
#include <vector>

#include "control/commandline.h"
#include "control/spokenform.h"
#include "hosts/win32/console.h"
#include "hosts/win32/text.h"
#include "hosts/win32/win32host.h"
#include "rules/systemchance.h"

// Runs the program from command line to exit status. A command line that has an answer of its own
// is told and ends the program before a window is made; otherwise the window is opened, the game
// is tied to it and the host runs until it returns the status.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const std::vector<std::string> arguments = morvane::commandline();
  std::vector<const char*> argv;
  // These pointers lead into the strings of arguments, which must stay unchanged while argv is
  // used.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  if (const auto answer = morvane::answercommandline(static_cast<int>(argv.size()), argv.data(),
                                                     morvane::Program::windows)) {
    morvane::tell(answer->out, answer->err);
    return answer->status;
  }
  std::wstring failure;
  const auto host = morvane::Win32Host::open(instance, failure);
  if (!host) {
    morvane::tell({}, "morvane: cannot open its window: " + morvane::narrow(failure) + "\n");
    return 1;
  }

  morvane::SystemClock clock;
  morvane::TwisterGenerator generator;
  morvane::Spokenform game(*host, *host, clock, generator);
  host->show(game);
  return host->run();
}
