// What every host relies on of the surface, checked at one display scale: a
// Surface at that scale over a device of the checker's own takes drawing calls
// one at a time, and each call's boxes are held against the logical pixels the
// call covers. A box must be in the call's colour, not empty, inside the client
// area's device pixels and on the scale's grid (it starts where a logical pixel
// starts and ends a line's width past one's start); a one-pixel line must be
// one line wide; no box may reach outside the device pixels of the call's
// logical pixels, and the first device pixel of each of them must be in a box:
// nothing the game drew is lost. The frames round the well and the help box
// must be lines of that same width, and the labels' boxes inside the window.
#pragma once

#include <string>
#include <vector>

#include "display/surface.h"
#include "tests/support/recordinghost.h"

namespace morvane::testing {

class Surfacecheck final : private Device {
 public:
  explicit Surfacecheck(int dpi) { scale(dpi); }

  // Draws from now on at `dpi` dots per inch (96 is 100 %).
  void scale(int dpi);
  int dpi() const { return dpi_; }

  // Hands one fillrect or drawline call to the surface; what is wrong with
  // the boxes it handed on, empty if nothing.
  std::string draw(const Call& call);
  // What is wrong with the shapes' and the labels' boxes, empty if nothing.
  std::string frames() const;

  long calls() const { return calls_; }
  long boxes() const { return boxes_; }

 private:
  void fill(const Pixelbox& box, Colour colour) override;
  std::string brokenbox(const Devicefill& box, const Pixelbox& logical) const;
  std::string lost(const Call& call, const Pixelbox& logical) const;

  Surface surface_{*this};
  int dpi_ = 96;
  std::vector<Devicefill> handed_;
  long calls_ = 0;
  long boxes_ = 0;
};

}  // namespace morvane::testing
