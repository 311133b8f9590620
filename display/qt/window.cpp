#include "display/qt/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "display/layout.h"
#include "display/qt/keymap.h"
#include "display/twips.h"

namespace morvane {
namespace {

QColor qcolour(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The logical pixels of a control laid out in twips.
QRect pixels(const layout::Rect& r) {
  return QRect(QPoint(topixels(r.x), topixels(r.y)),
               QPoint(topixels(r.x + r.width) - 1, topixels(r.y + r.height) - 1));
}

// The pixels spanned by two points in twips, both included.
QRect span(int x1, int y1, int x2, int y2) {
  const int px1 = topixels(x1), px2 = topixels(x2);
  const int py1 = topixels(y1), py2 = topixels(y2);
  return QRect(QPoint(std::min(px1, px2), std::min(py1, py2)),
               QPoint(std::max(px1, px2), std::max(py1, py2)));
}

// A rectangle drawn as a one-pixel border, filled or not; the window shows
// through an unfilled one.
class Shape final : public QWidget {
 public:
  Shape(QWidget* parent, const char* name, const layout::Rect& place, Colour border,
        std::optional<Colour> fill)
      : QWidget(parent), border_(qcolour(border)) {
    setObjectName(QString::fromLatin1(name));
    if (fill) fill_ = qcolour(*fill);
    setGeometry(pixels(place));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect r = rect();
    if (fill_) painter.fillRect(r, *fill_);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), border_);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border_);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), border_);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), border_);
  }

 private:
  QColor border_;
  std::optional<QColor> fill_;
};

QLabel* label(QWidget* parent, const char* name, const layout::Rect& place, Colour text,
              const QFont& font, std::string_view design) {
  auto* made = new QLabel(qtext(design), parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setGeometry(pixels(place));
  made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  made->setFont(font);
  QPalette palette = made->palette();
  palette.setColor(QPalette::WindowText, qcolour(text));
  made->setPalette(palette);
  made->setFocusPolicy(Qt::NoFocus);
  made->setAttribute(Qt::WA_TransparentForMouseEvents);
  return made;
}

// Linux has no "ＭＳ Ｐゴシック"; without substitutes Qt would take a fixed-width
// gothic for the kana and another face for the Latin letters.
void substitutefonts() {
  static const bool done = [] {
    QFont::insertSubstitutions(qtext(layout::Label2font),
                               {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    return true;
  }();
  (void)done;
}

QFont gothic() { return QFont(qtext(layout::Label2font)); }

}  // namespace

Window::Window() : timer_(new QTimer(this)) {
  substitutefonts();
  setObjectName(QStringLiteral("Formmain"));
  setWindowTitle(qtext(layout::caption));
  setWindowIcon(QIcon(QStringLiteral(":/morvane/morvane.svg")));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(topixels(layout::clientwidth), topixels(layout::clientheight));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);

  matchratio();

  new Shape(this, "Shape1", layout::Shape1, layout::Shape1border, std::nullopt);
  new Shape(this, "Shape2", layout::Shape2, layout::Shape2border, layout::Shape2fill);
  // Nine points at 96 dots per inch, fixed in pixels so that the five lines
  // fit the box whatever the screen's dots per inch.
  QFont help = gothic();
  help.setPixelSize(12);
  label6_ =
      label(this, "Label6", layout::Label6, layout::Label6text, help, layout::Label6designtext);
  QFont score = gothic();
  score.setPointSize(layout::Label2points);
  score.setWeight(QFont::Normal);
  score.setItalic(false);
  label2_ =
      label(this, "Label2", layout::Label2, layout::Label2text, score, layout::Label2designtext);

  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, &Window::ontimer);
  timer_->start();

  if (const QScreen* screen = this->screen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }
}

void Window::fillrect(int x1, int y1, int x2, int y2, Colour colour) {
  paint(span(x1, y1, x2, y2), colour);
}

void Window::drawline(int x1, int y1, int x2, int y2, Colour colour) {
  // The game's lines are all level or upright: one rectangle each.
  if (topixels(x1) == topixels(x2) || topixels(y1) == topixels(y2)) {
    paint(span(x1, y1, x2, y2), colour);
    return;
  }
  linepixels(x1, y1, x2, y2, [&](int x, int y) { paint(QRect(x, y, 1, 1), colour); });
}

void Window::paint(const QRect& area, Colour colour) {
  const QRect clipped = area & rect();
  if (clipped.isEmpty()) return;
  QPainter painter(&image_);
  painter.fillRect(clipped, qcolour(colour));
  update(clipped);
}

void Window::repaint() {
  image_.fill(Qt::black);
  update();
}

void Window::setcaption(Label which, const std::string& text) {
  // The game separates lines by CR LF; a label breaks lines at LF alone.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  (which == Label::Label2 ? label2_ : label6_)->setText(shown);
}

bool Window::timerenabled() const { return timer_->isActive(); }

void Window::timerenabled(bool enabled) {
  if (enabled == timer_->isActive()) return;
  if (enabled) {
    timer_->start();
  } else {
    timer_->stop();
  }
}

void Window::messagebox(const std::string& text) {
  QMessageBox box(this);
  box.setWindowTitle(qtext(layout::messagetitle));
  box.setText(QString::fromStdString(text));
  box.setIcon(QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // A Wayland box draws its own title bar, buttons and all: wide enough
    // for the title to show whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
      grid->addItem(new QSpacerItem(240, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
    }
  }
  // Qt goes on firing Timer1 inside the box's own event loop; ontimer and
  // event() hold back what arrives until the box is dismissed.
  ++modal_;
  box.exec();
  --modal_;
}

void Window::endprogram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

void Window::setVisible(bool visible) {
  if (visible && !loaded_) {
    loaded_ = true;
    emit load();
  }
  QWidget::setVisible(visible);
}

void Window::ontimer() {
  if (loaded_ && modal_ == 0) emit tick();
}

bool Window::event(QEvent* event) {
  // Taken before QWidget's own handling, which would use Tab to move the focus:
  // the game gets every key, whichever child it came from.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = virtualkey(*key);
    if (modal_ == 0 && code != 0) emit keydown(code, shiftstate(key->modifiers()));
    return true;
  }
  return QWidget::event(event);
}

void Window::paintEvent(QPaintEvent* event) {
  if (!qFuzzyCompare(image_.devicePixelRatio(), devicePixelRatioF())) matchratio();
  QPainter painter(this);
  const qreal ratio = image_.devicePixelRatio();
  for (const QRect& r : event->region()) {
    painter.drawImage(r, image_,
                      QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
  }
}

void Window::matchratio() {
  const qreal ratio = devicePixelRatioF();
  const QSize device(static_cast<int>(std::ceil(width() * ratio)),
                     static_cast<int>(std::ceil(height() * ratio)));
  QImage fresh(device, QImage::Format_RGB32);
  fresh.setDevicePixelRatio(ratio);
  fresh.fill(Qt::black);
  if (!image_.isNull()) {
    QPainter painter(&fresh);
    painter.drawImage(rect(), image_);
  }
  image_ = fresh;
  if (loaded_) emit resized();
}

void Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit resized();
}

void Window::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // The window keeps its one size: a maximize or full-screen request from the
  // window system (a Wayland compositor may send either) is undone at once.
  static constexpr Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (windowState() & sized) {
    QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~sized); });
  }
  emit resized();
}

void Window::closeEvent(QCloseEvent* event) {
  emit unload();
  event->accept();
}

}  // namespace morvane
