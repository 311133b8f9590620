/*
 * Takes the state counts from the shape table; a blockcount of 0 is enough to empty the heap.
 */
#include "rules/start.h"

#include "rules/shapes.h"

namespace morvane {

void startvalues(State& s) {
  for (int kind = 1; kind <= piecetypes; ++kind) {
    s.pieces[entry(kind)].turns = to16(turnsof(kind));
  }
  s.cell = startcell;
  s.blockcount = 0;
  s.wellleft = startwellleft;
  s.welltop = startwelltop;
  s.score = 0;
}

}  // namespace morvane
