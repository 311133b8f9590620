/*
 * Replays each drawing call through the surface, which hands its device boxes back to fill, and
 * holds them against the logical pixels worked out afresh from the call. The boxes of one call
 * gather in handed_: draw empties it, judges each box alone through brokenbox, then has lost
 * search them together for pixels left undrawn. The check of frames stands apart from handed_ and
 * reads the shapes and labels from the surface at its present scale, so it needs calling again
 * after a change of scale. Findings are joined as text, and an empty string means none.
 */
#include "tests/fuzz/surfacecheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "display/layout.h"
#include "display/twips.h"

namespace morvane::testing {
namespace {

constexpr int logicalwidth = topixels(layout::clientwidth);
constexpr int logicalheight = topixels(layout::clientheight);

// Both edges belong to the box, so left equal to right is one pixel wide and not empty.
bool empty(const Pixelbox& b) { return b.left > b.right || b.top > b.bottom; }

std::ostream& operator<<(std::ostream& out, const Pixelbox& b) {
  return out << "[" << b.left << ", " << b.top << " .. " << b.right << ", " << b.bottom << "]";
}

// Whether a logical pixel starts at device pixel d.
bool onstart(const Devicegrid& grid, int d) {
  // The division only gives a first guess, since a start is a whole device pixel; the neighbours
  // on both sides are tried too. At a ratio of 1.25, d = 4 gives 3.2, so the starts of pixels 2, 3
  // and 4 are compared.
  const int p = static_cast<int>(std::floor(d / grid.ratio));
  return grid.at(p - 1) == d || grid.at(p) == d || grid.at(p + 1) == d;
}

// Whether device pixel (x, y) is in one of the boxes.
bool covered(const std::vector<Devicefill>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Devicefill& f) {
    return f.box.left <= x && x <= f.box.right && f.box.top <= y && y <= f.box.bottom;
  });
}

// Whether the call covers a box of logical pixels (a fill, a level or upright
// line) rather than a slanted line's pixels.
bool boxed(const Call& c) {
  // Compared in pixels, not in the call's own units: a line whose ends differ slightly but fall in
  // one pixel row counts as level.
  return c.op == Op::fillrect || topixels(c.x1) == topixels(c.x2) ||
         topixels(c.y1) == topixels(c.y2);
}

// A box wholly outside comes back with an edge past its opposite, which empty() recognises: one
// that starts beyond the last column keeps its left, while its right is pulled back to
// logicalwidth - 1.
Pixelbox clipped(const Pixelbox& b) {
  return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, logicalwidth - 1),
          std::min(b.bottom, logicalheight - 1)};
}

}  // namespace

void Surfacecheck::scale(int dpi) {
  dpi_ = dpi;
  // The divisor must be floating: 120 dpi is a ratio of 1.25, which whole numbers would cut to 1.
  surface_.scale(dpi / 96.0);
}

// Reached from the surface while draw runs; it only gathers, and the judging waits until the call
// is complete.
void Surfacecheck::fill(const Pixelbox& box, Colour colour) { handed_.push_back({box, colour}); }

std::string Surfacecheck::draw(const Call& call) {
  // Boxes left from the call before would be judged against this one, and could hide pixels it
  // lost.
  handed_.clear();
  ++calls_;
  if (call.op == Op::fillrect) {
    surface_.fillrect(call.x1, call.y1, call.x2, call.y2, call.colour);
  } else {
    surface_.drawline(call.x1, call.y1, call.x2, call.y2, call.colour);
  }
  boxes_ += static_cast<long>(handed_.size());
  // For a slanted line this is only the rectangle around it; lost follows the line's own pixels.
  const Pixelbox logical = clipped(span(call.x1, call.y1, call.x2, call.y2));
  std::ostringstream why;
  for (const Devicefill& f : handed_) {
    if (!(f.colour == call.colour)) why << "box " << f.box << " in another colour; ";
    why << brokenbox(f, logical);
    // Taken after clipping, so a fill with one row left inside the client area is held to a line's
    // height as well. A single pixel is both level and upright and must pass both tests.
    const bool level = logical.top == logical.bottom, upright = logical.left == logical.right;
    if (boxed(call) && level && f.box.bottom - f.box.top + 1 != surface_.grid().line()) {
      why << "a level line " << f.box.bottom - f.box.top + 1 << " pixels high; ";
    }
    if (boxed(call) && upright && f.box.right - f.box.left + 1 != surface_.grid().line()) {
      why << "an upright line " << f.box.right - f.box.left + 1 << " pixels wide; ";
    }
    if (!boxed(call) && (f.box.right - f.box.left + 1 != surface_.grid().line() ||
                         f.box.bottom - f.box.top + 1 != surface_.grid().line())) {
      why << "a slanted line's pixel " << f.box << " not a line's width square; ";
    }
  }
  // Runs even when no box was handed on, which the loop above would pass in silence.
  why << lost(call, logical);
  const std::string found = why.str();
  if (found.empty()) return found;
  std::ostringstream said;
  said << "at " << dpi_ << " dpi, " << call << ": " << found;
  return said.str();
}

std::string Surfacecheck::brokenbox(const Devicefill& f, const Pixelbox& logical) const {
  const Devicegrid& grid = surface_.grid();
  const Pixelbox& b = f.box;
  std::ostringstream why;
  // The remaining tests mean nothing for an empty box, so it is reported alone.
  if (empty(b)) {
    why << "an empty box " << b << "; ";
    return why.str();
  }
  if (b.left < 0 || b.top < 0 || b.right >= surface_.width() || b.bottom >= surface_.height()) {
    why << "box " << b << " outside the client area " << surface_.width() << " x "
        << surface_.height() << "; ";
  }
  const int line = grid.line();
  // The last line's width of the box must itself begin on a start: with a line of 2 and a right
  // edge of 11, device pixel 10 has to be one.
  if (!onstart(grid, b.left) || !onstart(grid, b.top) || !onstart(grid, b.right - line + 1) ||
      !onstart(grid, b.bottom - line + 1)) {
    why << "box " << b << " off the grid; ";
  }
  // The far bound is the start of the next logical pixel, which the box must not reach.
  if (empty(logical) || b.left < grid.at(logical.left) || b.top < grid.at(logical.top) ||
      b.right >= grid.at(logical.right + 1) || b.bottom >= grid.at(logical.bottom + 1)) {
    why << "box " << b << " outside the call's pixels " << logical << "; ";
  }
  return why.str();
}

std::string Surfacecheck::lost(const Call& call, const Pixelbox& logical) const {
  const Devicegrid& grid = surface_.grid();
  std::ostringstream why;
  const auto check = [&](int px, int py) {
    // Pixels outside the client area are rightly cut away, and linepixels can pass them here
    // because the call's ends are not clipped.
    if (px < 0 || py < 0 || px >= logicalwidth || py >= logicalheight) return true;
    if (covered(handed_, grid.at(px), grid.at(py))) return true;
    why << "logical pixel (" << px << ", " << py << ") lost; ";
    return false;
  };
  if (!boxed(call)) {
    bool whole = true;
    // Once a pixel is lost the rest are no longer checked, so one call reports one pixel.
    linepixels(call.x1, call.y1, call.x2, call.y2,
               [&](int px, int py) { whole = whole && check(px, py); });
    return why.str();
  }
  if (empty(logical)) {
    if (!handed_.empty()) why << handed_.size() << " boxes for a call outside the client area; ";
    return why.str();
  }
  // A box that holds both corners' first pixels holds every pixel's.
  const int x1 = grid.at(logical.left), y1 = grid.at(logical.top);
  const int x2 = grid.at(logical.right), y2 = grid.at(logical.bottom);
  if (std::any_of(handed_.begin(), handed_.end(), [&](const Devicefill& f) {
        return f.box.left <= x1 && x2 <= f.box.right && f.box.top <= y1 && y2 <= f.box.bottom;
      })) {
    return {};
  }
  // Several boxes may still cover the area between them, so each pixel is looked up, stopping at
  // the first one lost.
  for (int py = logical.top; py <= logical.bottom; ++py) {
    for (int px = logical.left; px <= logical.right; ++px) {
      if (!check(px, py)) return why.str();
    }
  }
  return {};
}

std::string Surfacecheck::frames() const {
  const Devicegrid& grid = surface_.grid();
  const int line = grid.line();
  std::ostringstream why;
  const auto inside = [&](const Pixelbox& b) {
    return b.left >= 0 && b.top >= 0 && b.right < surface_.width() && b.bottom < surface_.height();
  };
  // Both arrays must keep the order of surface_.shapes(), as one index serves all three.
  const std::array<layout::Rect, 2> places{layout::Shape1, layout::Shape2};
  const std::array<Colour, 2> borders{layout::Shape1border, layout::Shape2border};
  const auto shapes = surface_.shapes();
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const Pixelbox place = layout::pixels(places[s]);
    // Top, bottom, left, right: where the side lies, and whether it lies
    // outside the client area, where it is cut away whole.
    const std::array<bool, 4> cut{place.top < 0, place.bottom >= logicalheight, place.left < 0,
                                  place.right >= logicalwidth};
    const std::array<int, 4> at{grid.at(place.top), grid.at(place.bottom), grid.at(place.left),
                                grid.at(place.right)};
    for (std::size_t k = 0; k < 4; ++k) {
      const Devicefill& side = shapes[s].border[k];
      const Pixelbox& b = side.box;
      const bool across = k < 2;  // a level side
      if (cut[k]) {
        if (!empty(b)) why << "shape " << s + 1 << " side " << k << " not cut away: " << b << "; ";
        continue;
      }
      // The thickness of the side, not its length: a top side in rows 10 to 11 gives 2.
      const int width = across ? b.bottom - b.top + 1 : b.right - b.left + 1;
      if (empty(b) || !inside(b) || width != line || (across ? b.top : b.left) != at[k] ||
          !(side.colour == borders[s])) {
        why << "shape " << s + 1 << " side " << k << " is " << b << ", " << width
            << " pixels wide, not " << line << " at " << at[k] << "; ";
      }
    }
    const auto& fill = shapes[s].fill;
    // Only the second shape has a fill, and it must reach the outer edges of the border, not stop
    // inside it.
    if (fill.has_value() != (s == 1) ||
        (fill && (!inside(fill->box) || fill->box.left != shapes[s].border[2].box.left ||
                  fill->box.right != shapes[s].border[3].box.right ||
                  fill->box.top != shapes[s].border[0].box.top ||
                  fill->box.bottom != shapes[s].border[1].box.bottom))) {
      why << "shape " << s + 1 << "'s fill does not meet its border; ";
    }
  }
  for (const Label which : {Label::Label2, Label::Label6}) {
    const Pixelbox b = surface_.label(which);
    const Pixelbox place = layout::pixels(which == Label::Label2 ? layout::Label2 : layout::Label6);
    // Left and top are fixed to the label's place, while right and bottom need only end just
    // before some logical pixel's start.
    if (empty(b) || !inside(b) || b.left != grid.at(place.left) || b.top != grid.at(place.top) ||
        !onstart(grid, b.right + 1) || !onstart(grid, b.bottom + 1)) {
      why << "label " << (which == Label::Label2 ? 2 : 6) << "'s box " << b
          << " outside the window or off the grid; ";
    }
  }
  const std::string found = why.str();
  return found.empty() ? found : "at " + std::to_string(dpi_) + " dpi: " + found;
}

}  // namespace morvane::testing
