/*
 * A child widget that paints a one-pixel border just inside its edges, over an optional fill.
 */
#include "display/qt/shape.h"

#include <QPainter>
#include <QString>

namespace morvane {

Shape::Shape(QWidget* parent, const char* name, const QRect& place, QColor border,
             std::optional<QColor> fill)
    : QWidget(parent), border_(border), fill_(fill) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFocusPolicy(Qt::NoFocus);
  // Clicks on the shape go to the parent beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  // Filled first, since the fill covers the border's pixels too.
  if (fill_) painter.fillRect(r, *fill_);
  painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), border_);
  // QRect's bottom() is top + height - 1, the last row inside the widget.
  painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border_);
  painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), border_);
  painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), border_);
}

}  // namespace morvane
