// The bare floor: the least a Qt Widgets window costs a tick and a key, to hold
// the game's instructions against (bench/compare.py): the game's window with
// nothing behind it (qtfloor.h). Each tick, and Left and Right, fill two
// rectangles of the backing image with one painter, a cell of the well black
// and the next one coloured, and update their union.
#include <QApplication>
#include <QPainter>

#include "qtfloor.h"

namespace {

using floorwindow::cell;
using floorwindow::wellleft;

class Bare final : public floorwindow::Window {
 private:
  QRect square() const { return QRect(wellleft + column_ * cell, row_ * cell, cell + 1, cell + 1); }

  // The square moved by (dx, dy) cells, wrapping at the well's edges: two
  // rectangles, one painter, one update of their union.
  void step(int dx, int dy) override {
    const QRect old = square();
    column_ = (column_ + dx + morvane::wellcolumns) % morvane::wellcolumns;
    row_ = (row_ + dy) % morvane::wellrows;
    const QRect fresh = square();
    QPainter painter(&image_);
    painter.fillRect(old, Qt::black);
    painter.fillRect(fresh, QColor(240, 150, 40));
    update(old | fresh);
  }

  int column_ = 4;
  int row_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Bare bare;
  bare.show();
  return QApplication::exec();
}
