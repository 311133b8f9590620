// Shape: a static rectangle of the window Formmain, drawn as a one-pixel
// border, filled or not; the window shows through an unfilled one. It takes no
// keys and no mouse, so every event reaches the window.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <optional>

class QPaintEvent;

namespace morvane {

class Shape final : public QWidget {
 public:
  // A shape named `name` at `place` (logical pixels, border included).
  Shape(QWidget* parent, const char* name, const QRect& place, QColor border,
        std::optional<QColor> fill);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor border_;
  std::optional<QColor> fill_;
};

}  // namespace morvane
