/*
 * Forwards each drawing call to the namespace function of the same name, passing the held host.
 */
#include "display/hostscreen.h"

#include "display/drawing.h"
#include "display/layout.h"

namespace morvane {

// Unqualified, the name would find the member and not the namespace function.
void HostScreen::display(const State& s) { morvane::display(host_, s); }

void HostScreen::test(const State& s, int i) { morvane::test(host_, s, i); }

void HostScreen::wipewell(const State& s) { morvane::wipewell(host_, s); }

void HostScreen::showscore(const State& s) { morvane::showscore(host_, s); }

}  // namespace morvane
