// The options that Qt's application classes and their X11 and Wayland
// platforms read themselves (-platform NAME, -style NAME, -reverse, ...): the
// Qt program's command line lets them pass through to Qt.
#pragma once

#include "control/commandline.h"

namespace morvane {

const Toolkitoptions& qtoptions();

}  // namespace morvane
