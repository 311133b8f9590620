// Events: what a platform tells the game, the one road from every host to it.
// A host hands each event of its platform to the Events its main gives it (a
// Spokenform), at once and unfiltered; each call is one handler of the game,
// which runs to its end before the host hands on the next:
// - load, once, before the window first shows (it starts the first game);
// - resized, whenever the window is shown, minimized, restored or takes
//   another display scale with its picture;
// - rescaled, the window took another display scale and lost its picture
//   (the page's canvases, made anew): the game draws at once all it holds;
// - tick, Timer1's, every layout::Timer1interval milliseconds while the
//   game has it running (Host::timerenabled);
// - keydown, a key press or auto-repeat, as a Windows virtual-key code
//   (control/keys.h) and the shift state (1 Shift, 2 Ctrl, 4 Alt);
// - unload, the window is being closed: it ends the program.
// A platform's modal loop goes on delivering ticks and keys while the game's
// message box is open; the host hands them on, and the game holds them back.
#pragma once

namespace morvane {

class Events {
 public:
  virtual void load() = 0;
  virtual void resized() = 0;
  virtual void rescaled() = 0;
  virtual void tick() = 0;
  virtual void keydown(int keycode, int shift) = 0;
  virtual void unload() = 0;

 protected:
  ~Events() = default;
};

}  // namespace morvane
