// The floor: the least a Qt Widgets window costs that does the game's shape of
// work, to hold the game's start-up and idle figures against (bench/compare.py).
//
// One fixed black window of 573 × 422 pixels, centred, captioned like the game;
// a white frame round a well, the white help box with its five lines, and a
// cyan score label in the same gothic as the game's. A 250 ms precise timer
// moves a piece of four squares down the well through a backing image, a row a
// tick, and Left and Right move it sideways; each step is one painter and one
// update of the rectangle it touched. No game, no icon, no message box.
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
#include <array>

namespace {

constexpr int cell = 20;
constexpr QRect well(167, 0, 200, 400);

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

class Floor final : public QWidget {
 public:
  Floor() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    setWindowTitle(QStringLiteral("モルヴェイン"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(573, 422);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    image_ = QImage(size() * devicePixelRatio(), QImage::Format_RGB32);
    image_.setDevicePixelRatio(devicePixelRatio());
    image_.fill(Qt::black);

    new Box(this, QRect(165, -1, 204, 404), Qt::white);
    new Box(this, QRect(16, 320, 129, 89), Qt::black, Qt::white);
    QFont help(QStringLiteral("ＭＳ Ｐゴシック"));
    help.setPixelSize(12);
    label(
        QRect(24, 328, 121, 81), help, Qt::black,
        QStringLiteral("移動:カーソルキー\n下まで落とす:SPACE\n新規ゲーム:N\nポーズ:P\n終了:ESC"));
    QFont score(QStringLiteral("ＭＳ Ｐゴシック"));
    score.setPixelSize(24);  // 18 points at 96 dots per inch, as the game holds it
    label(QRect(384, 24, 185, 33), score, QColor(0, 255, 255), QStringLiteral("SCORE : 0"));

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(250);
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

  // Erases the piece, moves it by (dx, dy) cells, wrapping at the well's
  // edges, and draws it again: one painter, one update.
  void step(int dx, int dy) {
    QPainter painter(&image_);
    QRect touched = draw(painter, Qt::black);
    column_ = (column_ + dx + 9) % 9;
    row_ = (row_ + dy) % 20;
    touched |= draw(painter, QColor(240, 150, 40));
    update(touched);
  }

  // The piece, an L of four squares, each a tile with a black outline.
  QRect draw(QPainter& painter, QColor colour) {
    static constexpr std::array<QPoint, 4> squares{{{0, 0}, {0, 1}, {0, 2}, {1, 2}}};
    QRect touched;
    for (const QPoint s : squares) {
      const QRect tile(well.left() + (column_ + s.x()) * cell, ((row_ + s.y()) % 20) * cell,
                       cell + 1, cell + 1);
      painter.fillRect(tile, colour);
      painter.setPen(Qt::black);
      painter.drawRect(tile.adjusted(0, 0, -1, -1));
      touched |= tile;
    }
    return touched;
  }

  QImage image_;
  QTimer timer_;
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
