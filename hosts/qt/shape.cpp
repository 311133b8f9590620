/*
 * Places a mouse-transparent child widget and paints it as four border strips over an optional
 * fill, computed in the parent's device pixels.
 */
#include "hosts/qt/shape.h"

#include <QPainter>
#include <QString>
#include <QTransform>

#include "hosts/qt/convert.h"
#include "display/twips.h"

namespace morvane {

Shape::Shape(QWidget* parent, const char* name, const QRect& place, QColor border,
             std::optional<QColor> fill)
    : QWidget(parent), border_(border), fill_(fill) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*) {
  // Drawn on the window's device pixels, snapped as the well is: the border
  // is one line wide on every side, whatever the ratio.
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  const Devicegrid grid{ratio};
  const QRect r = geometry();
  const QRect device = qrect(grid.box(pixelbox(r)));
  // Device pixels count from the parent's origin, so the translation, applied first, takes off the
  // widget's own offset before scaling down: at ratio 1.5 with left 10, device x 18 becomes (18 -
  // 15) / 1.5 = 2.
  painter.setWorldTransform(
      QTransform::fromScale(1 / ratio, 1 / ratio).translate(-r.left() * ratio, -r.top() * ratio));
  const int line = grid.line();
  if (fill_) painter.fillRect(device, *fill_);
  painter.fillRect(QRect(device.left(), device.top(), device.width(), line), border_);
  painter.fillRect(QRect(device.left(), device.bottom() - line + 1, device.width(), line), border_);
  painter.fillRect(QRect(device.left(), device.top(), line, device.height()), border_);
  painter.fillRect(QRect(device.right() - line + 1, device.top(), line, device.height()), border_);
}

}  // namespace morvane
