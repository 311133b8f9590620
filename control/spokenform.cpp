/*
 * Runs each handler on form_, then has spoken_ deliver what changed; unload only forwards.
 */
#include "control/spokenform.h"

namespace morvane {

// spoken_ must stay declared before form_, which is built on it.
Spokenform::Spokenform(Host& host, Listener& listener, Clock& clock, Generator& generator)
    : spoken_(host, listener), form_(spoken_, clock, generator) {}

void Spokenform::load() {
  form_.load();
  spoken_.handled();
}

void Spokenform::resized() {
  form_.resized();
  spoken_.handled();
}

void Spokenform::rescaled() {
  form_.rescaled();
  spoken_.handled();
}

void Spokenform::tick() {
  // Without this a tick would re-enter form_ while its earlier handler still waits inside
  // messagebox().
  if (spoken_.boxopen()) return;
  form_.tick();
  spoken_.handled();
}

void Spokenform::keydown(int keycode, int shift) {
  if (spoken_.boxopen()) return;
  form_.keydown(keycode, shift);
  spoken_.handled();
}

// Ends the program: nothing is left to tell.
void Spokenform::unload() { form_.unload(); }

}  // namespace morvane
