// Surface: the one road from the game's drawing to a host's device pixels.
// It takes the Host's fillrect and drawline in twips and hands its Device the
// boxes of device pixels they cover, already clipped to the client area, at the
// host's display scale and on the grid display/twips.h snaps to it; and it
// gives, at the same scale and on the same grid, the boxes of what the window
// shows over the game's picture as controls: the shapes' fills and borders and
// the labels' boxes. A host then only fills a box with a colour, draws a
// label's text in its box, and shows a rectangle.
#pragma once

#include <array>
#include <optional>

#include "display/host.h"
#include "display/layout.h"
#include "display/twips.h"

namespace morvane {

// A box of device pixels in one colour.
struct Devicefill {
  Pixelbox box;
  Colour colour;
  friend constexpr bool operator==(const Devicefill&, const Devicefill&) = default;
};

// A shape's boxes in the order they are painted: its fill, where it has one,
// then its border one line wide on every side (top, bottom, left, right).
struct Shapeboxes {
  std::optional<Devicefill> fill;
  std::array<Devicefill, 4> border;
};

// The boxes of a shape laid out at `place`, on the grid.
Shapeboxes shapeboxes(const Devicegrid& grid, const layout::Rect& place, Colour border,
                      std::optional<Colour> fill);

// What a host does with the game's picture.
class Device {
 public:
  // Paints a box of device pixels (both corners included, inside the client
  // area) of the game's picture in `colour`, at once.
  virtual void fill(const Pixelbox& box, Colour colour) = 0;

 protected:
  ~Device() = default;
};

class Surface {
 public:
  explicit Surface(Device& device, double ratio = 1.0) : device_(device) { scale(ratio); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Draws from now on at `ratio` device pixels a logical pixel (1.5 at 150 %).
  void scale(double ratio);
  const Devicegrid& grid() const { return grid_; }
  // The client area in device pixels.
  int width() const { return width_; }
  int height() const { return height_; }

  // The Host's drawing, handed to the device as boxes.
  void fillrect(int x1, int y1, int x2, int y2, Colour colour);
  void drawline(int x1, int y1, int x2, int y2, Colour colour);

  // The window's shapes, clipped to the client area (a box cut away whole is
  // empty, its top below its bottom): the frame round the
  // well (a border alone, the game's picture showing through), then the white
  // help box.
  std::array<Shapeboxes, 2> shapes() const;
  // Calls paint(part), a Devicefill, for each box of the shapes in the order
  // they are painted: each shape's fill, then its border.
  template <class Paint>
  void paintshapes(Paint&& paint) const {
    for (const Shapeboxes& shape : shapes()) {
      if (shape.fill) paint(*shape.fill);
      for (const Devicefill& side : shape.border) paint(side);
    }
  }
  // The box a label's text is drawn in.
  Pixelbox label(Label which) const;
  // Device pixels clipped to the client area.
  Pixelbox inside(const Pixelbox& device) const;

 private:
  // Logical pixels, clipped to the client area, as device pixels.
  void fill(const Pixelbox& logical, Colour colour);

  Device& device_;
  Devicegrid grid_;
  // The ratio where it is a whole number (100 %, 200 %), else 0.
  int whole_ = 1;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace morvane
