// Landing and sideways movement: when the current piece rests, its lock into
// the heap or the end of the game, and whether it may step one cell aside.
// The moves themselves belong to the callers; these only decide.
#pragma once

#include "rules/chance.h"
#include "rules/screen.h"
#include "rules/state.h"

namespace morvane {

// Some square of the current piece is in column 0.
bool atleftwall(const State& s);
// Some square of the current piece is in column 9.
bool atrightwall(const State& s);
// A settled block stands directly left of some square of the current piece.
bool blockedleft(const State& s);
// A settled block stands directly right of some square of the current piece.
bool blockedright(const State& s);

// What a landing check found, and did.
enum class Landing {
  falling,   // the piece does not rest: nothing changed
  locked,    // it rested and locked; full rows are cleared, the next piece spawned
  gameover,  // it rested on a block with a square in the top row: the game is over
};

// If the current piece rests on the floor or on a block, locks it: its squares
// join `blocks` (square 1 first), it is drawn, full rows are cleared and the
// next piece is spawned. A piece that comes to rest on a block with a square in
// the top row ends the game instead: the squares before that one have joined
// `blocks`, and nothing is drawn, cleared or spawned. Otherwise changes nothing.
Landing Control(State& s, Screen& screen, Chance chance);

}  // namespace morvane
