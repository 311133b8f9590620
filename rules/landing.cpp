/*
 * Tests where the current piece stands by exact equality of twip positions, so piece and blocks
 * must share one cell grid. Control looks at the floor first and then at the settled blocks.
 * Either kind of support leads to lock, which turns the squares into blocks, clears full rows
 * through control2 and brings in the next piece.
 */
#include "rules/landing.h"

#include "rules/lines.h"
#include "rules/shapes.h"

namespace morvane {
namespace {

bool anysquare(const State& s, auto&& holds) {
  const Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) {
    if (holds(p.x[i], p.y[i])) return true;
  }
  return false;
}

bool blockbeside(const State& s, int dx) {
  return anysquare(s, [&](int x, int y) {
    for (std::size_t j = 0; j < blocksinuse(s); ++j) {
      if (s.blocks[j].y == y && s.blocks[j].x == x + dx) return true;
    }
    return false;
  });
}

// Appends the current piece to `blocks` and finishes the lock. With the
// top-row test, a square in row 0 ends the game where it is found, squares
// before it already appended.
Landing lock(State& s, Screen& screen, Chance chance, bool toprowtest) {
  const Piece& p = current(s);
  for (std::size_t k = 0; k < squares; ++k) {
    if (toprowtest && p.y[k] == s.welltop) return Landing::gameover;
    s.blocks[blocksinuse(s)] = Block{p.x[k], p.y[k], true, p.r, p.g, p.b};
    ++s.blockcount;
  }
  // The order matters: control2 may wipe the well and redraw only the surviving blocks, so drawing
  // the piece after it would bring cleared squares back. newbrix comes last because it replaces
  // the piece that display draws.
  screen.display(s);
  control2(s, screen);
  newbrix(s, chance);
  return Landing::locked;
}

}  // namespace

bool atleftwall(const State& s) {
  return anysquare(s, [&](int x, int) { return x == s.wellleft; });
}

bool atrightwall(const State& s) {
  // With the start values column 9 is x = 5200, since 5200 + 300 == 2500 + 10 * 300.
  return anysquare(s, [&](int x, int) { return x + s.cell == s.wellleft + wellcolumns * s.cell; });
}

bool blockedleft(const State& s) { return blockbeside(s, -s.cell); }

bool blockedright(const State& s) { return blockbeside(s, s.cell); }

Landing Control(State& s, Screen& screen, Chance chance) {
  const int floor = s.welltop + wellrows * s.cell;
  if (anysquare(s, [&](int, int y) { return y + s.cell == floor; })) {
    // No top-row test is needed: a piece on the floor reaches up to row 16 at most.
    return lock(s, screen, chance, false);
  }
  const bool supported = anysquare(s, [&](int x, int y) {
    for (std::size_t j = 0; j < blocksinuse(s); ++j) {
      if (s.blocks[j].x == x && s.blocks[j].y == y + s.cell) return true;
    }
    return false;
  });
  if (supported) return lock(s, screen, chance, true);
  return Landing::falling;
}

}  // namespace morvane
