/*
 * Turns drawing in twips into clipped boxes of device pixels. Fills and lines are rounded to
 * logical pixels, clipped, scaled, clipped again and handed to the device at once. The shapes and
 * label boxes are instead computed from the layout on request and returned. Both paths use the
 * grid that scale() sets, so boxes fetched earlier are stale after a change of ratio.
 */
#include "display/surface.h"

#include <algorithm>
#include <cmath>

namespace morvane {

Shapeboxes shapeboxes(const Devicegrid& grid, const layout::Rect& place, Colour border,
                      std::optional<Colour> fill) {
  const Pixelbox b = grid.box(layout::pixels(place));
  const int line = grid.line();
  // Each side runs the full length of its edge, so the sides overlap at the corners, harmlessly in
  // one colour.
  Shapeboxes made{std::nullopt,
                  {{{{b.left, b.top, b.right, b.top + line - 1}, border},
                    {{b.left, b.bottom - line + 1, b.right, b.bottom}, border},
                    {{b.left, b.top, b.left + line - 1, b.bottom}, border},
                    {{b.right - line + 1, b.top, b.right, b.bottom}, border}}}};
  if (fill) made.fill = Devicefill{b, *fill};
  return made;
}

void Surface::scale(double ratio) {
  grid_ = Devicegrid{ratio};
  // A ratio of 2.0 gives 2; 1.5 gives 0, which sends fill() through the grid.
  whole_ = ratio == std::floor(ratio) ? static_cast<int>(ratio) : 0;
  // Rounded up so that a partial last device pixel counts: 101 logical pixels at 1.5 make 152.
  width_ = static_cast<int>(std::ceil(topixels(layout::clientwidth) * ratio));
  height_ = static_cast<int>(std::ceil(topixels(layout::clientheight) * ratio));
}

void Surface::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  fill(span(x1, y1, x2, y2), colour);
}

void Surface::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  lineboxes(x1, y1, x2, y2, [&](const Pixelbox& b) { fill(b, colour); });
}

void Surface::fill(const Pixelbox& logical, Colour colour) {
  const Pixelbox clipped{std::max(logical.left, 0), std::max(logical.top, 0),
                         std::min(logical.right, topixels(layout::clientwidth) - 1),
                         std::min(logical.bottom, topixels(layout::clientheight) - 1)};
  if (clipped.left > clipped.right || clipped.top > clipped.bottom) return;
  // A line at the last logical pixel can reach past the client area's device
  // pixels, where the ratio's fraction leaves less than a line's width.
  if (whole_ > 0) {
    // The same boxes as the grid's, in whole numbers alone.
    const int w = whole_;
    // At 2, logical pixels 3 to 5 become device pixels 6 to 11.
    device_.fill(inside({clipped.left * w, clipped.top * w, clipped.right * w + w - 1,
                         clipped.bottom * w + w - 1}),
                 colour);
    return;
  }
  device_.fill(inside(grid_.box(clipped)), colour);
}

Pixelbox Surface::inside(const Pixelbox& device) const {
  return {std::max(device.left, 0), std::max(device.top, 0), std::min(device.right, width_ - 1),
          std::min(device.bottom, height_ - 1)};
}

std::array<Shapeboxes, 2> Surface::shapes() const {
  std::array<Shapeboxes, 2> made{
      shapeboxes(grid_, layout::Shape1, layout::Shape1border, std::nullopt),
      shapeboxes(grid_, layout::Shape2, layout::Shape2border, layout::Shape2fill)};
  for (Shapeboxes& shape : made) {
    if (shape.fill) shape.fill->box = inside(shape.fill->box);
    for (Devicefill& side : shape.border) side.box = inside(side.box);
  }
  return made;
}

Pixelbox Surface::label(Label which) const {
  // cover() runs up to the next logical pixel's start, where box() stops one line in: at 1.5, a
  // last logical pixel 4 ends at 7, not 6.
  return grid_.cover(layout::pixels(which == Label::Label2 ? layout::Label2 : layout::Label6));
}

}  // namespace morvane
