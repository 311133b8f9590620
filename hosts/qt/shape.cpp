/*
 * Places a rectangle as a child widget in logical pixels, but paints it from boxes worked out
 * afresh at each paint in the window's device pixels, so a changed display scale is followed.
 */
#include "hosts/qt/shape.h"

#include <QPainter>
#include <QString>
#include <QTransform>

#include "display/surface.h"
#include "display/twips.h"
#include "hosts/qt/convert.h"

namespace morvane {

Shape::Shape(QWidget* parent, const char* name, const layout::Rect& place, Colour border,
             std::optional<Colour> fill)
    : QWidget(parent), place_(place), border_(border), fill_(fill) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(qrect(layout::pixels(place)));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*) {
  // The boxes the surface gives at the window's ratio, in the window's device
  // pixels: a painter that takes them.
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  const QRect r = geometry();
  // Maps the window's device pixels to this widget's own coordinates: at ratio 1.5 with left 10,
  // device x 30 becomes (30 - 15) / 1.5 = 10.
  painter.setWorldTransform(
      QTransform::fromScale(1 / ratio, 1 / ratio).translate(-r.left() * ratio, -r.top() * ratio));
  const Shapeboxes boxes = shapeboxes(Devicegrid{ratio}, place_, border_, fill_);
  // The fill goes first, so that the border stays on top where they meet.
  if (boxes.fill) painter.fillRect(qrect(boxes.fill->box), qcolour(boxes.fill->colour));
  for (const Devicefill& side : boxes.border)
    painter.fillRect(qrect(side.box), qcolour(side.colour));
}

}  // namespace morvane
