// The Qt program's start on the window system: the platform plugin chosen
// (platform.h), the application opened with Qt's own start-up messages held
// back, and the display scale checked. Where the window system cannot be
// reached Qt would abort with advice to reinstall; the program says instead in
// one line what is missing, and ends with status 1.
#pragma once

#include <QApplication>
#include <memory>

namespace morvane {

// The application, ready for the window; null after the one line has been
// printed where the program cannot draw its window (the caller ends with
// status 1). Where Qt cannot reach the window system at all it does not
// return: the process ends here with status 1.
std::unique_ptr<QApplication> startqt(int& argc, char** argv);

}  // namespace morvane
