/*
 * Paints squares on the host straight from the coordinates in the state. display and clear share
 * piece() and differ only in the colour they pass; the outline is black either way, so clearing
 * leaves no coloured edge. The tile goes down before its outline, or it would paint over the
 * lines.
 */
#include "display/drawing.h"

namespace morvane {
namespace {

void tile(Host& host, const State& s, int x, int y, Colour colour) {
  host.fillrect(x, y, x + s.cell, y + s.cell, colour);
}

void outline(Host& host, const State& s, int x, int y, Colour colour) {
  const int c = s.cell;
  host.drawline(x, y, x + c, y, colour);
  host.drawline(x, y, x, y + c, colour);
  host.drawline(x, y + c, x + c, y + c, colour);
  host.drawline(x + c, y, x + c, y + c, colour);
}

void piece(Host& host, const State& s, Colour colour) {
  const Piece& p = current(s);
  for (std::size_t i = 0; i < squares; ++i) {
    tile(host, s, p.x[i], p.y[i], colour);
    // fill numbers the squares from 1 and the loop from 0, so i = 0 outlines square 1, the one
    // whose tile was just painted.
    fill(host, s, 0, 0, 0, static_cast<int>(i) + 1);
  }
}

}  // namespace

void display(Host& host, const State& s) {
  const Piece& p = current(s);
  piece(host, s, rgb(p.r, p.g, p.b));
}

void clear(Host& host, const State& s) { piece(host, s, black); }

void fill(Host& host, const State& s, int rd, int gr, int bl, int j) {
  const Piece& p = current(s);
  outline(host, s, p.x[entry(j)], p.y[entry(j)], rgb(rd, gr, bl));
}

void test(Host& host, const State& s, int i) {
  const Block& block = s.blocks[entry(i)];
  tile(host, s, block.x, block.y, rgb(block.r, block.g, block.b));
  outline(host, s, block.x, block.y, black);
}

void wipewell(Host& host, const State& s) {
  host.fillrect(s.wellleft, s.welltop, s.wellleft + wellcolumns * s.cell,
                s.welltop + wellrows * s.cell, black);
}

}  // namespace morvane
