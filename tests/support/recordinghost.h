// A Host for tests: it keeps every call with its arguments and also paints the
// drawing calls, at 15 twips a pixel, into an in-memory picture of the client
// area, so that a test can say what was drawn and how the well looks. It draws
// through a Surface, as every host does, at 100 % unless it is given another
// device-pixel ratio (its picture is then of device pixels), and keeps the
// boxes it was handed.
// endprogram() records its call and throws ProgramEnded, so that nothing of
// the game runs after it and the test sees where it ended.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "display/host.h"
#include "display/surface.h"

namespace morvane::testing {

struct ProgramEnded {};

enum class Op { fillrect, drawline, repaint, setcaption, timerenabled, messagebox, endprogram };

struct Call {
  Op op = Op::repaint;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Colour colour{};
  Label label = Label::Label2;
  std::string text;
  bool enabled = false;
  friend bool operator==(const Call&, const Call&) = default;
};

Call call(Op op);  // a call without arguments
Call fillrect(int x1, int y1, int x2, int y2, Colour colour);
Call drawline(int x1, int y1, int x2, int y2, Colour colour);
std::ostream& operator<<(std::ostream& out, const Call& call);

// The client area in the host's pixels.
class Picture {
 public:
  Picture(int width, int height) : width_(width), height_(height), pixels_(size(), black) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Colour at(int px, int py) const { return pixels_[index(px, py)]; }
  // Pixels px1..px2 of row py, all inside the picture.
  void fillrow(int py, int px1, int px2, Colour colour) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(index(px1, py)),
              pixels_.begin() + static_cast<std::ptrdiff_t>(index(px2, py)) + 1, colour);
  }
  // Row py, from its left edge.
  const Colour* row(int py) const { return pixels_.data() + index(0, py); }
  void clear() { pixels_.assign(size(), black); }
  friend bool operator==(const Picture&, const Picture&) = default;

 private:
  std::size_t size() const { return static_cast<std::size_t>(width_ * height_); }
  std::size_t index(int px, int py) const { return static_cast<std::size_t>(py * width_ + px); }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

class RecordingHost final : public Host, private Device {
 public:
  explicit RecordingHost(double ratio = 1.0);

  void fillrect(int x1, int y1, int x2, int y2, Colour colour) override;
  void drawline(int x1, int y1, int x2, int y2, Colour colour) override;
  void repaint() override;
  void setcaption(Label label, const std::string& text) override;
  bool timerenabled() const override { return timer; }
  void timerenabled(bool enabled) override;
  void messagebox(const std::string& text) override;
  [[noreturn]] void endprogram() override;

  // The calls of one kind, in order.
  std::vector<Call> callsof(Op op) const;
  // The fillrect and drawline calls, in order.
  std::vector<Call> drawing() const;
  // Forgets the calls and boxes so far; the picture and labels stay.
  void forget() {
    calls.clear();
    boxes.clear();
  }

  std::vector<Call> calls;
  // The boxes the surface handed over for the drawing calls, in order.
  std::vector<Devicefill> boxes;
  Picture picture;
  std::string Label2;
  std::string Label6;
  bool timer = true;
  bool ended = false;
  // Whether drawing calls are painted into the picture as well as kept.
  bool painting = true;
  // Runs inside messagebox, while the message is open.
  std::function<void(const std::string&)> onmessage;

 private:
  void fill(const Pixelbox& box, Colour colour) override;

  Surface surface_{*this};
};

}  // namespace morvane::testing
