// Spokenform: Formmain over a host through Spoken, what a host's main wires
// where a screen reader is to hear the game: each of Formmain's handlers runs
// on Spoken, and what it changed is handed to the listener when it ends (and,
// for a handler that opens the message box, before the box opens).
#pragma once

#include "control/formmain.h"
#include "display/host.h"
#include "display/spoken.h"
#include "rules/chance.h"
#include "rules/state.h"

namespace morvane {

class Spokenform {
 public:
  Spokenform(Host& host, Listener& listener, Clock& clock, Generator& generator);
  Spokenform(const Spokenform&) = delete;
  Spokenform& operator=(const Spokenform&) = delete;

  // Formmain's handlers, each told at its end.
  void load();
  void resized();
  void tick();
  void keydown(int keycode, int shift);
  void unload();

  Formmain& form() { return form_; }
  const State& state() const { return form_.state(); }
  // For tests, which build positions directly.
  State& state() { return form_.state(); }

 private:
  Spoken spoken_;
  Formmain form_;
};

}  // namespace morvane
