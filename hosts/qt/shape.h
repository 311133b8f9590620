// Shape: a static rectangle of the window Formmain, drawn as a one-pixel
// border, filled or not; the window shows through an unfilled one. It takes no
// keys and no mouse, so every event reaches the window.
#pragma once

#include <QWidget>
#include <optional>

#include "display/host.h"
#include "display/layout.h"

class QPaintEvent;

namespace morvane {

class Shape final : public QWidget {
 public:
  // A shape named `name` laid out at `place`.
  Shape(QWidget* parent, const char* name, const layout::Rect& place, Colour border,
        std::optional<Colour> fill);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  layout::Rect place_;
  Colour border_;
  std::optional<Colour> fill_;
};

}  // namespace morvane
