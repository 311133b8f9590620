// Morvane on Qt Widgets: reads its command line, opens the window Formmain and
// runs the game in it until it ends.
#include <QApplication>
#include <cstdio>

#include "control/commandline.h"
#include "control/spokenform.h"
#include "hosts/qt/qthost.h"
#include "hosts/qt/qtoptions.h"
#include "hosts/qt/startup.h"
#include "rules/systemchance.h"

int main(int argc, char** argv) {
  if (const auto answer = morvane::answercommandline(argc, argv, morvane::Program::desktop,
                                                     &morvane::qtoptions())) {
    std::fputs(answer->out.c_str(), stdout);
    std::fputs(answer->err.c_str(), stderr);
    return answer->status;
  }
  const auto application = morvane::startqt(argc, argv);
  if (!application) return 1;

  morvane::QtHost host;
  morvane::SystemClock clock;
  morvane::TwisterGenerator generator;
  morvane::Spokenform game(host, host, clock, generator);
  host.show(game);
  return QApplication::exec();
}
