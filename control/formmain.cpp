/*
 * Turns the platform's events into changes of one shared state and draws each change through the
 * host. Gravity, the soft drop and the hard drop all ask landed() before moving the piece down a
 * cell, so that call both tests for rest and settles the piece. Sideways moves test walls and
 * blocks first, and a turn is tried and then undone if refused.
 */
#include "control/formmain.h"

#include <string>

#include "control/keys.h"
#include "display/drawing.h"
#include "display/layout.h"
#include "rules/landing.h"
#include "rules/rotation.h"
#include "rules/scoring.h"
#include "rules/shapes.h"
#include "rules/start.h"

namespace morvane {

Formmain::Formmain(Host& host, Clock& clock, Generator& generator)
    : host_(host), screen_(host), chance_{clock, generator} {}

void Formmain::load() { newgame(); }

// Only sets a flag, so several calls between two ticks cost one repaint.
void Formmain::resized() { resize_ = true; }

void Formmain::rescaled() {
  for (int i = 1; i <= s_.blockcount; ++i) test(host_, s_, i);
  display(host_, s_);
  resized();
}

void Formmain::unload() { host_.endprogram(); }

void Formmain::newgame() {
  host_.repaint();
  startvalues(s_);
  newbrix(s_, chance_);
  display(host_, s_);
  host_.setcaption(Label::Label6, std::string(layout::helptext));
}

bool Formmain::landed() {
  const Landing landing = Control(s_, screen_, chance_);
  if (landing == Landing::falling) return false;
  // Does not return, so callers see true only while the game goes on.
  if (landing == Landing::gameover) gameover();
  return true;
}

void Formmain::gameover() {
  host_.messagebox(std::string(layout::gameover));
  host_.endprogram();
}

void Formmain::movesquares(int dx, int dy) {
  Piece& p = current(s_);
  for (std::size_t i = 0; i < squares; ++i) {
    p.x[i] = to16(p.x[i] + dx);
    p.y[i] = to16(p.y[i] + dy);
  }
}

void Formmain::step(int dx, int dy) {
  // Must come before the move, because the piece is erased at the coordinates it still holds.
  clear(host_, s_);
  movesquares(dx, dy);
  display(host_, s_);
}

void Formmain::tick() {
  if (resize_) {
    for (int i = 1; i <= s_.blockcount; ++i) test(host_, s_, i);
    resize_ = false;
  }
  // A piece that has just come to rest stays movable until the next tick locks it.
  if (landed()) return;
  step(0, s_.cell);
}

void Formmain::keydown(int keycode, int /*shift*/) {
  switch (keycode) {
    case vk::p:
      host_.timerenabled(!host_.timerenabled());
      return;
    case vk::n:
      newgame();
      showscore(host_, s_);
      return;
    case vk::escape:
      unload();
      return;
    default:
      break;
  }
  // P, N and Esc are handled above this test, so they also work while paused.
  if (!host_.timerenabled()) return;  // paused: the moving keys do nothing at all
  switch (keycode) {
    case vk::right:
      moveright();
      break;
    case vk::left:
      moveleft();
      break;
    case vk::up:
      turn();
      break;
    case vk::down:
      softdrop();
      break;
    case vk::space:
    case vk::processkey:
      harddrop();
      break;
    default:
      break;
  }
}

void Formmain::moveright() {
  if (atrightwall(s_) || blockedright(s_)) return;
  step(s_.cell, 0);
}

void Formmain::moveleft() {
  if (atleftwall(s_) || blockedleft(s_)) return;
  step(-s_.cell, 0);
}

void Formmain::turn() {
  // Erased and redrawn even when the turn is refused.
  clear(host_, s_);
  const int saved = s_.turn;
  // Turns count from 1 and wrap: with four, 4 + 1 exceeds 4 and gives 1.
  s_.turn = s_.turn + 1 > current(s_).turns ? 1 : s_.turn + 1;
  if (!canturn(s_)) s_.turn = saved;
  display(host_, s_);
}

void Formmain::softdrop() {
  clear(host_, s_);
  if (landed()) return;  // locked where it stood, and drawn there
  movesquares(0, s_.cell);
  display(host_, s_);
  // A piece that has now come to rest locks in this same press.
  landed();
}

void Formmain::harddrop() {
  float dropbonus = 0;
  // A piece three rows up passes three times and earns three bonuses; the fourth landed() locks
  // it. If that lock ends the game, the bonus is never added.
  while (!landed()) {
    step(0, s_.cell);
    dropbonus += bonusperrow;
  }
  adddropbonus(s_, dropbonus);
  showscore(host_, s_);
}

}  // namespace morvane
