// The floor: the least a Qt Widgets window costs that does the game's shape of
// work, to hold the game's start-up and idle figures against (bench/compare.py):
// the game's window with nothing behind it (qtfloor.h), in which a piece of four
// squares moves down the well through the backing image, a row a tick, and Left
// and Right move it sideways; each step is one painter and one update of the
// rectangle it touched.
#include <QApplication>
#include <QPainter>
#include <array>

#include "qtfloor.h"

namespace {

using floorwindow::cell;
using floorwindow::wellleft;

class Floor final : public floorwindow::Window {
 private:
  // Erases the piece, moves it by (dx, dy) cells, wrapping at the well's
  // edges, and draws it again: one painter, one update.
  void step(int dx, int dy) override {
    QPainter painter(&image_);
    QRect touched = draw(painter, Qt::black);
    constexpr int columns = morvane::wellcolumns - 1;  // where the L, two wide, fits
    column_ = (column_ + dx + columns) % columns;
    row_ = (row_ + dy) % morvane::wellrows;
    touched |= draw(painter, QColor(240, 150, 40));
    update(touched);
  }

  // The piece, an L of four squares, each a tile with a black outline.
  QRect draw(QPainter& painter, QColor colour) {
    static constexpr std::array<QPoint, 4> squares{{{0, 0}, {0, 1}, {0, 2}, {1, 2}}};
    QRect touched;
    for (const QPoint s : squares) {
      const QRect tile(wellleft + (column_ + s.x()) * cell,
                       ((row_ + s.y()) % morvane::wellrows) * cell, cell + 1, cell + 1);
      painter.fillRect(tile, colour);
      painter.setPen(Qt::black);
      painter.drawRect(tile.adjusted(0, 0, -1, -1));
      touched |= tile;
    }
    return touched;
  }

  int column_ = 4;
  int row_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Floor floor;
  floor.show();
  return QApplication::exec();
}
