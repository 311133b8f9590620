// The two players of random play, over a watched game. The random one draws
// any event: ticks, every key code with and without shift and the game's keys
// weighted up, resizes and new games. The placing one fills rows: for each
// piece it tries every turn and shift on a copy of the state and presses the
// keys of the best, so that rows clear, often several at once.
#pragma once

#include <functional>
#include <random>
#include <vector>

#include "rules/state.h"
#include "tests/support/watch.h"

namespace morvane::testing {

// One random event: a tick, a resize, a key of the game or any key code, with
// a random shift state. Esc comes rarely.
Event randomevent(std::mt19937_64& dice);

// The keys that take the current piece of `s` where it leaves the best heap,
// ended by the drop; `drop` is Space or Down.
std::vector<int> plan(const State& s, int drop);

// Plays up to `pieces` pieces of a placing game on `game`, handing each event
// to `deliver`, which delivers it; stops when `deliver` returns false or the
// game ends. Now and then a tick or a random event comes between the keys.
void placinggame(std::mt19937_64& dice, const WatchedGame& game, int pieces,
                 const std::function<bool(const Event&)>& deliver);

}  // namespace morvane::testing
