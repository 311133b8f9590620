/*
 * Plays a game one event at a time and checks after each that state, drawing and picture follow
 * the rules. deliver() copies the state, sends the event to the form over a recording host and
 * passes the copy to check(). There expectedlock() works out from the copy whether the piece must
 * fall or lock, and brokenlock() rebuilds the heap and score that a lock must leave. Each check
 * returns text, empty when nothing is wrong; after the first fault or the end of the game
 * deliver() ignores further events. The host's calls are forgotten before each event, so the
 * checks see the calls of that event alone.
 */
#include "tests/support/watch.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "control/keys.h"
#include "display/layout.h"
#include "display/twips.h"
#include "tests/support/fixtures.h"

namespace morvane::testing {
namespace {

// The y just below the last row: with welltop 0, a cell of 300 and 20 rows it is 6000, and a
// square at 5700 stands on it.
int floorof(const State& s) { return s.welltop + wellrows * s.cell; }

bool onfloor(const State& s) {
  const Piece& p = current(s);
  return std::any_of(p.y.begin(), p.y.end(), [&](int y) { return y + s.cell == floorof(s); });
}

// Moves the piece down one row without looking at what is below; callers ask rests() first.
void fall(State& s) {
  for (std::int16_t& y : current(s).y) y = to16(y + s.cell);
}

bool sameblock(const Block& a, const Block& b) {
  return a.x == b.x && a.y == b.y && a.live == b.live && a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string where(const State& s, const Block& b) {
  std::ostringstream out;
  out << Cell{columnof(s, b.x), rowof(s, b.y)} << " rgb(" << b.r << ", " << b.g << ", " << b.b
      << ")" << (b.live ? "" : " not live");
  return out.str();
}

// The lock an event must make, from the state before it.
struct Lock {
  bool happens = false;   // the event locks the current piece
  bool ends = false;      // and that lock ends the game
  // Set for a tick, Down or drop even when the piece already rests and locks where it is;
  // `resting` is filled in only when this is set.
  bool falls = false;     // the event lets the piece fall
  State resting;          // where the piece stands when it locks, or after its fall
  int fallen = 0;         // rows a hard drop fell before its lock
  bool harddrop = false;  // the drop bonus is added after the lock
};

// The events differ in when they lock. A piece one row above its support only falls on a tick and
// locks on the next one; Down moves it and locks it in the same event; a drop falls as far as it
// can, here one row, and always locks.
Lock expectedlock(const Event& event, const State& before, bool timer) {
  Lock lock;
  // With the timer off the default Lock stands, so check() requires heap and score to stay as they
  // were.
  if (!timer) return lock;
  const bool tick = event.kind == Event::tick;
  const bool down = event.kind == Event::key && event.code == vk::down;
  const bool drop =
      event.kind == Event::key && (event.code == vk::space || event.code == vk::processkey);
  if (!tick && !down && !drop) return lock;
  lock.falls = true;
  lock.resting = before;
  State& r = lock.resting;
  if (tick) {
    lock.happens = rests(r);
    if (!lock.happens) fall(r);
  } else if (down) {
    if (!rests(r)) fall(r);
    lock.happens = rests(r);
  } else {
    while (!rests(r)) {
      fall(r);
      ++lock.fallen;
    }
    lock.happens = true;
    lock.harddrop = true;
  }
  // A lock ends the game when a square stands in row 0, at y == welltop, unless the piece is on
  // the floor. Squares still above the well do not count by themselves.
  if (lock.happens && !onfloor(r)) {
    const Piece& p = current(r);
    lock.ends = std::any_of(p.y.begin(), p.y.end(), [&](int y) { return y == r.welltop; });
  }
  return lock;
}

// What is wrong with `after` as the result of locking the piece of `lock`;
// sets `rows` to the number of rows the lock fills.
std::string brokenlock(const Lock& lock, const State& after, int& rows) {
  std::ostringstream why;
  const State& r = lock.resting;
  // The old heap comes first and then the squares of the piece in index order, because the result
  // is compared with the real heap block by block.
  std::vector<Block> all(r.blocks.begin(), r.blocks.begin() + r.blockcount);
  const Piece& p = current(r);
  for (std::size_t i = 0; i < squares; ++i) all.push_back({p.x[i], p.y[i], true, p.r, p.g, p.b});

  std::vector<int> full;
  for (int row = 0; row < wellrows; ++row) {
    const int y = r.welltop + row * r.cell;
    if (std::count_if(all.begin(), all.end(), [&](const Block& b) { return b.y == y; }) ==
        wellcolumns) {
      full.push_back(y);
    }
  }
  rows = static_cast<int>(full.size());

  std::vector<Block> expected;
  for (Block b : all) {
    if (std::find(full.begin(), full.end(), b.y) != full.end()) continue;
    // A survivor sinks one cell for each full row below it. With rows 17 and 19 full, a block in
    // row 18 goes to row 19 and one in row 16 goes to row 18.
    const auto below = std::count_if(full.begin(), full.end(), [&](int y) { return y > b.y; });
    b.y = to16(b.y + static_cast<int>(below) * r.cell);
    expected.push_back(b);
  }

  // With 4 squares and 10 columns, a heap of 36 blocks and one filled row leaves 36 + 4 - 10 = 30.
  const int count = r.blockcount + squares - wellcolumns * rows;
  if (after.blockcount != count) {
    why << "blockcount " << after.blockcount << " after a lock that fills " << rows << " rows over "
        << r.blockcount << " blocks, not " << count << "; ";
  }
  // The shorter length keeps both reads in range when the counts differ. Only the first difference
  // is told, since one missing block puts all later ones out of step.
  const std::size_t n = std::min(expected.size(), static_cast<std::size_t>(after.blockcount));
  for (std::size_t j = 0; j < n; ++j) {
    if (!sameblock(after.blocks[j], expected[j])) {
      why << "block " << j + 1 << " at " << where(after, after.blocks[j]) << ", not at "
          << where(after, expected[j]) << "; ";
      break;
    }
  }
  for (int row = 0; row < wellrows; ++row) {
    const int y = after.welltop + row * after.cell;
    const auto inrow = std::count_if(after.blocks.begin(), after.blocks.begin() + after.blockcount,
                                     [&](const Block& b) { return b.y == y; });
    if (inrow >= wellcolumns) why << "row " << row << " full after a lock; ";
  }

  // The rows are scored and capped first; then a hard drop adds an eighth of a point per row
  // fallen, and the sum is rounded and capped again. In the default rounding mode halves go to the
  // even number: 100 points and 4 rows give 100.5, so 100, while 101 and 4 rows give 102.
  const int points = std::min<int>(scoremax, r.score + 10 * rows);
  const int score =
      lock.harddrop
          ? std::min<int>(scoremax, static_cast<int>(std::nearbyint(points + 0.125 * lock.fallen)))
          : points;
  if (after.score != score) {
    why << "score " << after.score << " after " << rows << " rows from " << r.score;
    if (lock.harddrop) why << " and a drop of " << lock.fallen << " rows";
    why << ", not " << score << "; ";
  }

  const Piece& next = current(after);
  // The lock must also have brought on the next piece, with its first square in column 4 above the
  // well and in its first turn.
  if (columnof(after, next.x[0]) != 4 || rowof(after, next.y[0]) >= 0 || after.turn != 1) {
    why << "the next piece starts at " << Cell{columnof(after, next.x[0]), rowof(after, next.y[0])}
        << " in state " << after.turn << "; ";
  }
  return why.str();
}

}  // namespace

// True on the floor or when a block lies exactly one cell below a square; contact at the side does
// not count. Both tests are for equality, so piece and heap must be on the grid: the loops here
// and in plan() that fall until this holds depend on it.
bool rests(const State& s) {
  if (onfloor(s)) return true;
  const Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(s.blockcount); ++j) {
      if (s.blocks[j].x == p.x[i] && s.blocks[j].y == p.y[i] + s.cell) return true;
    }
  }
  return false;
}

// Checks what must hold after an event that leaves the game running, whatever the event was: the
// heap, then the piece, then the drawing calls. Faults are gathered into one text.
std::string broken(const State& s, const std::vector<Call>& drawn) {
  std::ostringstream why;
  const int floor = floorof(s);
  // Rows above the well pass, as the remainder of a negative multiple is 0 too: -300 % 300 == 0.
  // Callers bound the row themselves.
  const auto ongrid = [&](int x, int y) {
    return (x - s.wellleft) % s.cell == 0 && (y - s.welltop) % s.cell == 0 && x >= s.wellleft &&
           x < s.wellleft + wellcolumns * s.cell;
  };

  std::array<std::array<bool, wellcolumns>, wellrows> taken{};
  if (s.blockcount < 0 || s.blockcount > 175) why << "blockcount " << s.blockcount << "; ";
  // The clamp keeps the loop inside the array even when the count has just been reported as wrong.
  for (std::size_t j = 0; j < static_cast<std::size_t>(std::clamp(s.blockcount, 0, blockcapacity));
       ++j) {
    const Block& b = s.blocks[j];
    const int column = columnof(s, b.x), row = rowof(s, b.y);
    // Row 0 is refused as well, since a lock that reaches it ends the game. Skipping the block
    // keeps a bad row or column from indexing `taken`.
    if (!ongrid(b.x, b.y) || row < 1 || row > 19) {
      why << "block " << j + 1 << " at " << Cell{column, row} << "; ";
      continue;
    }
    if (!b.live) why << "block " << j + 1 << " not live; ";
    bool& cell = taken[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    if (cell) why << "two blocks at " << Cell{column, row} << "; ";
    cell = true;
  }
  // The kind is tested before current() is asked for its turns. When either is out of range the
  // squares are not looked at.
  if (s.kind < 1 || s.kind > piecetypes || s.turn < 1 || s.turn > current(s).turns) {
    why << "piece of type " << s.kind << " in state " << s.turn << "; ";
    return why.str();
  }
  const Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) {
    const int column = columnof(s, p.x[i]), row = rowof(s, p.y[i]);
    // A square may still be above the well, so its row is bounded only below; rows under 0 have no
    // place in `taken` and are not looked up.
    if (!ongrid(p.x[i], p.y[i]) || row > 19) {
      why << "square " << i + 1 << " at " << Cell{column, row} << "; ";
    } else if (row >= 0 && taken[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
      why << "square " << i + 1 << " on a block at " << Cell{column, row} << "; ";
    }
  }

  const int right = s.wellleft + wellcolumns * s.cell;
  // Apart from the wipe of the whole well, a rectangle must be exactly one cell in size, and
  // rectangles and lines must keep within the sides and the floor. The top is left open because a
  // piece may stand above the well. Lines may run either way, hence min and max.
  for (const Call& c : drawn) {
    if (c.op == Op::fillrect && c.x1 == s.wellleft && c.y1 == s.welltop && c.x2 == right &&
        c.y2 == floor && c.colour == black) {
      continue;  // the well wipe
    }
    const bool cellsized = c.op == Op::drawline || (c.x2 - c.x1 == s.cell && c.y2 - c.y1 == s.cell);
    if (!cellsized || std::min(c.x1, c.x2) < s.wellleft || std::max(c.x1, c.x2) > right ||
        std::max(c.y1, c.y2) > floor) {
      why << "drew " << c << "; ";
    }
  }
  return why.str();
}

// The colours the well should show by the state alone. The piece is put after the heap and would
// cover it; squares above the well are left out, and empty cells keep the default Colour.
Cells cellsshown(const State& s) {
  Cells cells{};
  const auto put = [&](int x, int y, Colour colour) {
    const int column = columnof(s, x), row = rowof(s, y);
    if (column >= 0 && column < wellcolumns && row >= 0 && row < wellrows) {
      cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = colour;
    }
  };
  for (std::size_t j = 0; j < static_cast<std::size_t>(s.blockcount); ++j) {
    const Block& b = s.blocks[j];
    put(b.x, b.y, rgb(b.r, b.g, b.b));
  }
  const Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) put(p.x[i], p.y[i], rgb(p.r, p.g, p.b));
  return cells;
}

// Compares pixels with `cells` and describes the first wrong one, or returns an empty text. A null
// `only` checks every cell. Picture::row() does not clip, so the whole well with its outline must
// lie inside the picture.
std::string brokenpicture(const State& s, const Picture& picture, const Cells& cells,
                          const Marks* only) {
  for (int row = 0; row < wellrows; ++row) {
    const int top = topixels(s.welltop + row * s.cell);
    const int bottom = topixels(s.welltop + (row + 1) * s.cell);
    for (int column = 0; column < wellcolumns; ++column) {
      if (only != nullptr &&
          !(*only)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
        continue;
      }
      const int left = topixels(s.wellleft + column * s.cell);
      const int right = topixels(s.wellleft + (column + 1) * s.cell);
      const Colour inside = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // Both ends are included, so neighbours share their outline. With cells of 300 twips at 15 a
      // pixel, column 0 covers pixels 0 to 20 from the well's edge and column 1 covers 20 to 40;
      // pixel 20 must be black for both.
      for (int py = top; py <= bottom; ++py) {
        const Colour* pixels = picture.row(py);
        for (int px = left; px <= right; ++px) {
          const bool edge = py == top || py == bottom || px == left || px == right;
          const Colour want = edge ? black : inside;
          const Colour got = pixels[px];
          if (got == want) continue;
          std::ostringstream why;
          why << "pixel (" << px << ", " << py << ") of cell " << Cell{column, row} << " is rgb("
              << int{got.red} << ", " << int{got.green} << ", " << int{got.blue} << "), not rgb("
              << int{want.red} << ", " << int{want.green} << ", " << int{want.blue} << "); ";
          return why.str();
        }
      }
    }
  }
  return {};
}

WatchedGame::WatchedGame(Clock& clock, Generator& generator, bool picture)
    : form_(host_, clock, generator), picture_(picture) {
  // Set before load(), so that it governs the first drawing too. `shown_` is taken after the
  // resize, as the starting point for the first event.
  host_.painting = picture;
  form_.load();
  form_.resized();
  shown_ = cellsshown(form_.state());
}

// Picks the cells whose pixels need checking: those whose colour in the state changed, and those
// some call drew on. A changed cell is marked even if nothing drew there, which is how missing
// drawing is found; an unmarked cell has had neither, so its pixels are as before.
Marks WatchedGame::touched(const State& s, const Cells& now, const std::vector<Call>& drawn) const {
  Marks marks{};
  // drawing() leaves repaints out, so the host is asked. A repaint blanks the whole picture, so
  // every cell is marked.
  const bool repainted = !host_.callsof(Op::repaint).empty();
  for (std::size_t row = 0; row < wellrows; ++row) {
    for (std::size_t column = 0; column < wellcolumns; ++column) {
      marks[row][column] = repainted || !(now[row][column] == shown_[row][column]);
    }
  }
  if (repainted) return marks;
  for (const Call& c : drawn) {
    // The cells whose pixels, outline included, meet the pixels of the call.
    const int left = std::min(topixels(c.x1), topixels(c.x2));
    const int right = std::max(topixels(c.x1), topixels(c.x2));
    const int top = std::min(topixels(c.y1), topixels(c.y2));
    const int bottom = std::max(topixels(c.y1), topixels(c.y2));
    for (int row = 0; row < wellrows; ++row) {
      // Touching counts as meeting: a rectangle over pixels 0 to 20 also marks the next cell,
      // whose outline begins at pixel 20.
      if (topixels(s.welltop + (row + 1) * s.cell) < top ||
          topixels(s.welltop + row * s.cell) > bottom) {
        continue;
      }
      for (int column = 0; column < wellcolumns; ++column) {
        if (topixels(s.wellleft + (column + 1) * s.cell) < left ||
            topixels(s.wellleft + column * s.cell) > right) {
          continue;
        }
        marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = true;
      }
    }
  }
  return marks;
}

std::string WatchedGame::deliver(const Event& event) {
  if (ended_ || wrong_) return {};
  // Read before the event, which may itself switch the timer; the expectation depends on how it
  // stood at the start.
  const bool timer = host_.timer;
  if (event.kind == Event::tick && !timer) return {};
  // A copy, because the event changes the form's state in place.
  const State before = form_.state();
  host_.forget();
  try {
    switch (event.kind) {
      case Event::tick:
        form_.tick();
        break;
      case Event::resize:
        form_.resized();
        break;
      case Event::key:
        form_.keydown(event.code, event.shift);
        break;
    }
  } catch (const ProgramEnded&) {
    // The recording host throws from endprogram(), so the handler stops there; the check below
    // still runs, on the state as it was left.
    ended_ = true;
  }
  std::string why = check(event, before, timer);
  wrong_ = !why.empty();
  return why;
}

// An ended game is judged by its ending alone. Otherwise the general rules and the picture come
// first, and then one of three cases: a new game, a lock, or an event that must leave heap and
// score alone.
std::string WatchedGame::check(const Event& event, const State& before, bool timer) {
  const State& after = form_.state();
  const Lock lock = expectedlock(event, before, timer);
  const bool escape = event.kind == Event::key && event.code == vk::escape;
  const bool newgame = event.kind == Event::key && event.code == vk::n;
  std::ostringstream why;

  if (ended_) {
    if (escape) {
      if (host_.calls != std::vector<Call>{call(Op::endprogram)}) why << "Esc did more than end; ";
      return why.str();
    }
    if (!lock.ends) return "the program ended without a lock into the top row; ";
    // The squares before the first one in the top row have joined the heap.
    const Piece& p = current(lock.resting);
    // Squares join the heap one by one in index order until one is in the top row. With squares in
    // rows 1, 1, 0, 0 `first` is 2, so the count must have grown by 2.
    const auto first = std::find(p.y.begin(), p.y.end(), lock.resting.welltop) - p.y.begin();
    if (after.blockcount != lock.resting.blockcount + static_cast<int>(first)) {
      why << "blockcount " << after.blockcount << " at the end, not "
          << lock.resting.blockcount + first << "; ";
    }
    const std::size_t n = host_.calls.size();
    // The length is tested first so that n - 2 is a valid index. Drawing may come before the
    // message, but the message and the end must be the last two calls.
    if (n < 2 || host_.calls[n - 2].op != Op::messagebox ||
        host_.calls[n - 2].text != layout::gameover || host_.calls[n - 1].op != Op::endprogram ||
        host_.callsof(Op::messagebox).size() != 1) {
      why << "the end was not \"GAME OVER\" then endprogram; ";
    }
    return why.str();
  }
  if (escape) return "Esc did not end the program; ";
  if (lock.ends) return "the game went on after a lock into the top row; ";

  const std::vector<Call> drawn = host_.drawing();
  why << broken(after, drawn);
  if (picture_) {
    const Cells now = cellsshown(after);
    const Marks marks = touched(after, now, drawn);
    why << brokenpicture(after, host_.picture, now, &marks);
    // Replaced only after touched() has compared the new cells with the old ones.
    shown_ = now;
  }

  // Comes before the other cases because a new game empties the heap without a lock, which the
  // last case would report.
  if (newgame) {
    if (after.blockcount != 0 || after.score != 0) why << "a new game kept blocks or score; ";
  } else if (lock.happens) {
    int rows = 0;
    why << brokenlock(lock, after, rows);
    // Counted even when the lock was wrong; placinggame() watches this count to learn that its
    // piece has locked.
    ++locks_;
    if (rows > 0 && rows <= 4) ++cleared_[static_cast<std::size_t>(rows)];
  } else {
    // The counts are compared first, so std::equal runs over heaps of the same length.
    const bool same = after.blockcount == before.blockcount &&
                      std::equal(before.blocks.begin(), before.blocks.begin() + before.blockcount,
                                 after.blocks.begin(), sameblock);
    if (!same) why << "the heap changed without a lock; ";
    if (after.score != before.score) why << "the score changed without a lock; ";
    // Reached by a tick or Down that did not lock, where `resting` is the old piece one row lower.
    // The x values are compared too, so a sideways slip is caught; after other keys the place of
    // the piece is not checked here.
    if (lock.falls && (current(after).x != current(lock.resting).x ||
                       current(after).y != current(lock.resting).y)) {
      why << "the piece did not fall one row; ";
    }
  }
  return why.str();
}

}  // namespace morvane::testing
