#include "rules/lines.h"

#include <array>

#include "rules/scoring.h"

namespace morvane {

void control2(State& s, Screen& screen) {
  // Only rows the locked piece touched can fill, so at most four; the scan
  // covers rows 1..19 and the row below the well, which never holds a block.
  std::array<int, wellrows> fullrows{};
  int linecount = 0;
  for (int i = 1; i <= wellrows; ++i) {
    const int y = s.welltop + i * s.cell;
    int n = 0;
    for (std::size_t j = 0; j < blocksinuse(s); ++j) {
      if (s.blocks[j].y == y && ++n == wellcolumns)
        fullrows[static_cast<std::size_t>(linecount++)] = y;
    }
  }
  if (linecount == 0) return;

  addpoints(s, pointsperrow * linecount);
  screen.showscore(s);

  for (std::size_t r = 0; r < static_cast<std::size_t>(linecount); ++r) {
    for (std::size_t j = 0; j < blocksinuse(s); ++j) {
      if (s.blocks[j].y == fullrows[r]) s.blocks[j].live = false;
    }
  }

  screen.wipewell(s);

  // Rows are taken from the top down against their recorded positions, so each
  // block drops by exactly the number of removed rows below it.
  for (std::size_t r = 0; r < static_cast<std::size_t>(linecount); ++r) {
    for (std::size_t j = 0; j < blocksinuse(s); ++j) {
      Block& block = s.blocks[j];
      if (block.y < fullrows[r] && block.live) block.y = to16(block.y + s.cell);
    }
  }

  std::size_t m = 0;
  for (std::size_t j = 0; j < blocksinuse(s); ++j) {
    if (!s.blocks[j].live) continue;
    s.spare[m] = s.blocks[j];
    ++m;
    screen.test(s, static_cast<int>(j) + 1);
  }
  s.blockcount = static_cast<int>(m);
  for (std::size_t j = 0; j < m; ++j) {
    s.blocks[j] = s.spare[j];
    s.blocks[j].live = true;
  }
}

}  // namespace morvane
