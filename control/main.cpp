// Morvane: opens the window Formmain and runs the game in it until it ends.
#include <QApplication>

#include "control/formmain.h"
#include "display/qt/window.h"
#include "rules/chance.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("morvane"));

  morvane::Window window;
  morvane::SystemClock clock;
  morvane::TwisterGenerator generator;
  morvane::Formmain game(window, clock, generator);
  morvane::connectgame(window, game);

  window.show();
  return QApplication::exec();
}
