// The bare floor: the least a Qt Widgets window costs a tick and a key, to hold
// the game's instructions against (bench/compare.py): the game's window with
// nothing behind it.
//
// One fixed black window of 573 × 422 pixels, centred, captioned like the game;
// a white frame round a well, the white help box with its five lines, and a
// cyan score label in the same gothic as the game's. A 250 ms precise timer,
// and Left and Right, each fill two rectangles of a backing image with one
// painter, a cell of the well black and the next one coloured, and update
// their union. No game, no icon, no message box. Its sizes, places, colours,
// fonts, texts and period are the game's own, from display/layout.h
// (compile-time values: no code of the game is linked in).
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <string_view>

#include "display/layout.h"
#include "display/twips.h"
#include "rules/start.h"
#include "rules/state.h"

namespace {

namespace layout = morvane::layout;
using morvane::Colour;
using morvane::pointpixels;
using morvane::topixels;

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QColor qcolour(Colour c) { return QColor(c.red, c.green, c.blue); }
QRect qrect(const layout::Rect& r) {
  const morvane::Pixelbox box = layout::pixels(r);
  return QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
}

constexpr int cell = topixels(morvane::startcell);
constexpr int wellleft = topixels(morvane::startwellleft);

// A one-pixel border, filled or not.
class Box final : public QWidget {
 public:
  Box(QWidget* parent, const QRect& place, QColor border, QColor fill = QColor())
      : QWidget(parent), border_(border), fill_(fill) {
    setGeometry(place);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (fill_.isValid()) painter.fillRect(rect(), fill_);
    painter.setPen(border_);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  QColor border_;
  QColor fill_;
};

class Bare final : public QWidget {
 public:
  Bare() {
    QFont::insertSubstitutions(qtext(layout::Label2font),
                               {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    setWindowTitle(qtext(layout::caption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(topixels(layout::clientwidth), topixels(layout::clientheight));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    image_ = QImage(size() * devicePixelRatio(), QImage::Format_RGB32);
    image_.setDevicePixelRatio(devicePixelRatio());
    image_.fill(Qt::black);

    new Box(this, qrect(layout::Shape1), qcolour(layout::Shape1border));
    new Box(this, qrect(layout::Shape2), qcolour(layout::Shape2border),
            qcolour(layout::Shape2fill));
    QFont help(qtext(layout::Label2font));
    help.setPixelSize(pointpixels(layout::Label6points));
    label(qrect(layout::Label6), help, qcolour(layout::Label6text),
          qtext(layout::helptext).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QFont score(qtext(layout::Label2font));
    score.setPixelSize(pointpixels(layout::Label2points));
    label(qrect(layout::Label2), score, qcolour(layout::Label2text),
          qtext(layout::Label2designtext));

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(layout::Timer1interval);
    connect(&timer_, &QTimer::timeout, this, [this] { step(0, 1); });
    timer_.start();

    if (const QScreen* screen = this->screen()) {
      setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                      screen->availableGeometry()));
    }
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Left) step(-1, 0);
    if (event->key() == Qt::Key_Right) step(1, 0);
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect r = event->rect();
    const qreal ratio = image_.devicePixelRatio();
    painter.drawImage(r, image_, QRectF(r.topLeft() * ratio, r.size() * ratio));
  }

 private:
  void label(const QRect& place, const QFont& font, QColor colour, const QString& text) {
    auto* made = new QLabel(text, this);
    made->setGeometry(place);
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    made->setFont(font);
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, colour);
    made->setPalette(palette);
  }

  QRect square() const { return QRect(wellleft + column_ * cell, row_ * cell, cell + 1, cell + 1); }

  // The square moved by (dx, dy) cells, wrapping at the well's edges: two
  // rectangles, one painter, one update of their union.
  void step(int dx, int dy) {
    const QRect old = square();
    column_ = (column_ + dx + morvane::wellcolumns) % morvane::wellcolumns;
    row_ = (row_ + dy) % morvane::wellrows;
    const QRect fresh = square();
    QPainter painter(&image_);
    painter.fillRect(old, Qt::black);
    painter.fillRect(fresh, QColor(240, 150, 40));
    update(old | fresh);
  }

  QImage image_;
  QTimer timer_;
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
