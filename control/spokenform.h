// Spokenform: the game as every host's main wires it, the Events a host hands
// its platform's events to. Each of Formmain's handlers runs on Spoken, and
// what it changed is handed to the listener when it ends (and, for a handler
// that opens the message box, before the box opens). While the message box is
// open, the ticks and keys that the platform's modal loop goes on delivering
// are dropped here, for every host.
#pragma once

#include "control/events.h"
#include "control/formmain.h"
#include "display/host.h"
#include "display/spoken.h"
#include "rules/chance.h"
#include "rules/state.h"

namespace morvane {

class Spokenform final : public Events {
 public:
  Spokenform(Host& host, Listener& listener, Clock& clock, Generator& generator);
  Spokenform(const Spokenform&) = delete;
  Spokenform& operator=(const Spokenform&) = delete;

  // Formmain's handlers, each told at its end; a tick or a key while the
  // message box is open is dropped.
  void load() override;
  void resized() override;
  void rescaled() override;
  void tick() override;
  void keydown(int keycode, int shift) override;
  void unload() override;

  Formmain& form() { return form_; }
  const State& state() const { return form_.state(); }
  // For tests, which build positions directly.
  State& state() { return form_.state(); }

 private:
  Spoken spoken_;
  Formmain form_;
};

}  // namespace morvane
