#include "rules/landing.h"

#include "rules/lines.h"
#include "rules/shapes.h"

namespace morvane {
namespace {

bool anysquare(const State& s, auto&& test) {
  const Piece& p = current(s);
  for (int i = 0; i < squares; ++i) {
    if (test(p.x[i], p.y[i])) return true;
  }
  return false;
}

bool blockbeside(const State& s, int dx) {
  return anysquare(s, [&](int x, int y) {
    for (int j = 0; j < s.blockcount; ++j) {
      if (s.blocks[j].y == y && s.blocks[j].x == x + dx) return true;
    }
    return false;
  });
}

// Appends the current piece to `blocks` and finishes the lock. With the
// top-row test, a square in row 0 ends the game where it is found, squares
// before it already appended.
void lock(State& s, Screen& screen, Chance chance, bool toprowtest) {
  const Piece& p = current(s);
  for (int k = 0; k < squares; ++k) {
    if (toprowtest && p.y[k] == s.welltop) screen.gameover();
    s.blocks[s.blockcount] = Block{p.x[k], p.y[k], true, p.r, p.g, p.b};
    ++s.blockcount;
  }
  screen.display(s);
  control2(s, screen);
  newbrix(s, chance);
}

}  // namespace

bool atleftwall(const State& s) {
  return anysquare(s, [&](int x, int) { return x == s.wellleft; });
}

bool atrightwall(const State& s) {
  return anysquare(s, [&](int x, int) { return x + s.cell == s.wellleft + wellcolumns * s.cell; });
}

bool blockedleft(const State& s) { return blockbeside(s, -s.cell); }

bool blockedright(const State& s) { return blockbeside(s, s.cell); }

bool Control(State& s, Screen& screen, Chance chance) {
  const int floor = s.welltop + wellrows * s.cell;
  if (anysquare(s, [&](int, int y) { return y + s.cell == floor; })) {
    lock(s, screen, chance, false);
    return true;
  }
  const bool supported = anysquare(s, [&](int x, int y) {
    for (int j = 0; j < s.blockcount; ++j) {
      if (s.blocks[j].x == x && s.blocks[j].y == y + s.cell) return true;
    }
    return false;
  });
  if (supported) {
    lock(s, screen, chance, true);
    return true;
  }
  return false;
}

}  // namespace morvane
