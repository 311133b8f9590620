// A game of Formmain over the recording host that checks, after every event it
// is given, every invariant of play: where the blocks and the piece may be,
// what an event may draw, the score, the picture of the well, and each lock
// against a lock worked out cell by cell from the state before the event,
// apart from the rules' own code. Random play and the fuzzer drive it.
#pragma once

#include <array>
#include <string>

#include "control/formmain.h"
#include "rules/chance.h"
#include "rules/state.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {

struct Event {
  enum Kind { tick, resize, key };
  Kind kind = tick;
  int code = 0;   // key: the virtual-key code, 0..255
  int shift = 0;  // key: the shift state
};

// Whether the current piece rests on the floor or on a block.
bool rests(const State& s);

// What is wrong with the state and with what the last event drew; empty if
// nothing is.
std::string broken(const State& s, const std::vector<Call>& drawn);

// The colour each cell of the well must show: the block or the current
// piece's square on it, or black; cells[row][column].
using Cells = std::array<std::array<Colour, wellcolumns>, wellrows>;
Cells cellsshown(const State& s);

// What is wrong with the picture of the well: each cell must show its colour
// of `cells` inside a black outline; with `only`, just the cells it marks are
// looked at. Empty if nothing is.
using Marks = std::array<std::array<bool, wellcolumns>, wellrows>;
std::string brokenpicture(const State& s, const Picture& picture, const Cells& cells,
                          const Marks* only = nullptr);

class WatchedGame {
 public:
  // Starts the game as the program does (load, then the first resize). With
  // `picture`, the host paints and the well's picture is checked too.
  WatchedGame(Clock& clock, Generator& generator, bool picture);

  // Delivers one event, as the window does: no tick while the timer is off.
  // Returns what is wrong after it, empty if nothing. Once the game has ended
  // or gone wrong, further events are not delivered.
  std::string deliver(const Event& event);

  bool ended() const { return ended_; }
  const State& state() const { return form_.state(); }
  // The host, with the calls of the last event delivered (or of the start).
  const RecordingHost& host() const { return host_; }
  // Locks so far, and among them the clears of 1..4 rows (cleared[n]).
  long locks() const { return locks_; }
  const std::array<long, 5>& cleared() const { return cleared_; }

 private:
  std::string check(const Event& event, const State& before, bool timer);

  // The cells an event may have changed on the picture: those it drew over and
  // those whose colour changed.
  Marks touched(const State& s, const Cells& now, const std::vector<Call>& drawn) const;

  RecordingHost host_;
  Formmain form_;
  bool picture_;
  Cells shown_{};  // what the well showed after the last event
  bool ended_ = false;
  bool wrong_ = false;
  long locks_ = 0;
  std::array<long, 5> cleared_{};
};

}  // namespace morvane::testing
