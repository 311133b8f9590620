// What the two Qt floors (floor.cpp and bare.cpp) share: the game's window with
// nothing behind it. One fixed black window of 573 × 422 pixels, centred,
// captioned like the game; a white frame round a well, the white help box with
// its five lines, and a cyan score label in the same gothic as the game's; a
// backing image that the window shows; a 250 ms precise timer that calls
// step(0, 1), and Left and Right that call step(-1, 0) and step(1, 0). No game,
// no icon, no message box. Its sizes, places, colours, fonts, texts and period
// are the game's own, from display/layout.h (compile-time values: no code of
// the game is linked in).
#pragma once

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

namespace floorwindow {

namespace layout = morvane::layout;

inline QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline QColor qcolour(morvane::Colour c) { return QColor(c.red, c.green, c.blue); }
inline QRect qrect(const layout::Rect& r) {
  const morvane::Pixelbox box = layout::pixels(r);
  return QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
}

// The well as the game's rules place it.
constexpr int cell = morvane::topixels(morvane::startcell);
constexpr int wellleft = morvane::topixels(morvane::startwellleft);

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

class Window : public QWidget {
 public:
  Window() {
    QFont::insertSubstitutions(qtext(layout::Label2font),
                               {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    setWindowTitle(qtext(layout::caption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(morvane::topixels(layout::clientwidth), morvane::topixels(layout::clientheight));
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
    help.setPixelSize(morvane::pointpixels(layout::Label6points));
    label(qrect(layout::Label6), help, qcolour(layout::Label6text),
          qtext(layout::helptext).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QFont score(qtext(layout::Label2font));
    score.setPixelSize(morvane::pointpixels(layout::Label2points));  // as the game holds it
    label(qrect(layout::Label2), score, qcolour(layout::Label2text),
          qtext(layout::Label2designtext));

    // The first tick comes after the derived window is made.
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
  // Moves what the floor draws by (dx, dy) cells, in image_, and updates what
  // it touched.
  virtual void step(int dx, int dy) = 0;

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

  QImage image_;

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

  QTimer timer_;
};

}  // namespace floorwindow
