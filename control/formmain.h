// Formmain, the game's one window as the game sees it: it owns the state of
// the game and runs its life from the events the platform delivers
// (control/events.h: load, resize, the tick of Timer1 every
// layout::Timer1interval milliseconds, key-down and unload, and a change of
// scale that lost the picture). It talks to the world only through the Host, and
// draws its chance from the injected clock and generator.
//
// Every handler runs to its end before the next event. A handler that ends the
// program (Esc, closing the window, game over) does so through
// Host::endprogram(), which does not return: nothing of the game runs after it.
#pragma once

#include "display/host.h"
#include "display/hostscreen.h"
#include "rules/chance.h"
#include "rules/state.h"

namespace morvane {

class Formmain {
 public:
  Formmain(Host& host, Clock& clock, Generator& generator);
  Formmain(const Formmain&) = delete;
  Formmain& operator=(const Formmain&) = delete;

  // Before the window first shows: starts the first game.
  void load();
  // The window was shown, minimized, restored or resized: the settled blocks
  // are repainted at the next tick.
  void resized();
  // The window took another scale and lost its picture: the settled blocks
  // and the piece are drawn at once, then as resized().
  void rescaled();
  // Timer1: one step of gravity, or the lock of a piece that rests.
  void tick();
  // A key press or auto-repeat, as a Windows virtual-key code; the shift state
  // is ignored.
  void keydown(int keycode, int shift);
  // The window is being closed: ends the program.
  void unload();

  const State& state() const { return s_; }
  // For tests, which build positions directly.
  State& state() { return s_; }
  bool resize() const { return resize_; }

 private:
  void newgame();
  // Locks the current piece if it rests; true if it no longer falls. A lock
  // that ends the game shows "GAME OVER" and ends the program, which does not
  // return.
  bool landed();
  // Shows "GAME OVER", and when the player dismisses it ends the program.
  void gameover();
  // Moves the current piece by dx, dy twips, without drawing.
  void movesquares(int dx, int dy);
  // Erases the current piece, moves it and draws it again.
  void step(int dx, int dy);
  void moveright();
  void moveleft();
  void turn();
  void softdrop();
  void harddrop();

  Host& host_;
  HostScreen screen_;
  Chance chance_;
  State s_;
  bool resize_ = false;
};

}  // namespace morvane
