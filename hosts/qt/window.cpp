#include "hosts/qt/window.h"

#ifdef MORVANE_XCB
#include <xcb/xcb.h>
#endif

#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QResource>
#include <QScreen>
#include <QShowEvent>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "display/layout.h"
#include "display/twips.h"
#include "hosts/qt/accessible.h"
#include "hosts/qt/convert.h"
#include "hosts/qt/fixedsize.h"
#include "hosts/qt/keymap.h"

namespace morvane {
namespace {

QLabel* label(QWidget* parent, const char* name, const layout::Rect& place, Colour text,
              const QFont& font, std::string_view design) {
  // Named before it has a text: a screen reader asking for the label as the
  // text is set would otherwise get it before it can be told apart.
  auto* made = new QLabel(parent);
  giverole(*made, Role::label);
  made->setObjectName(QString::fromLatin1(name));
  made->setText(qtext(design));
  made->setGeometry(qrect(layout::pixels(place)));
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
// gothic for the kana and another face for the Latin letters. What Qt draws of
// its own (the message box, the measure of its title, the title bar it draws
// on Wayland) is in that gothic too, at the platform's size, as a Japanese
// desktop has it; so the box loads no second face.
void usegothic() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitutions(qtext(layout::Label2font),
                               {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    QFont standard(qtext(layout::Label2font));
    if (const qreal points = QApplication::font().pointSizeF(); points > 0)
      standard.setPointSizeF(points);
    QApplication::setFont(standard);
  });
}

QFont gothic() { return QFont(qtext(layout::Label2font)); }

// The icon from the raw pixels the build made of the packaging's PNGs, in the
// sizes a window manager shows a window's icon at (title and task bars,
// switchers, at up to 200 %); the 256 px one only serves the desktop's icon
// theme, and would cost the window about 0.9 MiB of peak memory.
QIcon icon() {
  QIcon made;
  for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
    // Stored uncompressed, the pixels are read where the program holds them.
    const QResource pixels(QStringLiteral(":/morvane/%1.argb").arg(size));
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() != qint64{size} * size * 4)
      continue;
    made.addPixmap(
        QPixmap::fromImage(QImage(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied)));
  }
  return made;
}

// Qt gives X11's legacy WM_NAME in the locale's own encoding, which in the
// POSIX locale cannot hold the caption: window lists and tools that read that
// property showed it garbled. Given as UTF8_STRING it reads right in any
// locale; _NET_WM_NAME, which Qt gives in UTF-8 already, stays as it is.
void nameinutf8(const QWidget& window) {
#ifdef MORVANE_XCB
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  static constexpr char utf8[] = "UTF8_STRING";
  xcb_intern_atom_reply_t* type = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof utf8 - 1, utf8), nullptr);
  if (!type) return;
  const QByteArray title = window.windowTitle().toUtf8();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      XCB_ATOM_WM_NAME, type->atom, 8, static_cast<std::uint32_t>(title.size()),
                      title.constData());
  std::free(type);
#else
  (void)window;
#endif
}

// A black picture of width × height device pixels; where the memory for it
// cannot be had, the program says so in one line and ends with status 1, as
// it can draw nothing (Qt's own image would only warn and come back empty).
QImage blackpicture(int width, int height) {
  const qsizetype stride = qsizetype{width} * qsizetype{sizeof(QRgb)};
  const double bytes = static_cast<double>(stride) * height;
  void* pixels =
      width > 0 && height > 0 && bytes < static_cast<double>(PTRDIFF_MAX)
          ? std::malloc(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height))
          : nullptr;
  if (pixels == nullptr) {
    std::fprintf(stderr,
                 "morvane: cannot make its window's picture of %d × %d pixels (%.1f MiB): "
                 "not enough memory\n",
                 width, height, bytes / (1024 * 1024));
    std::fflush(stderr);
    // Qt is set up with the window half made: end here, running no destructor.
    std::_Exit(1);
  }
  QImage made(static_cast<uchar*>(pixels), width, height, stride, QImage::Format_RGB32, std::free,
              pixels);
  made.fill(Qt::black);
  return made;
}

}  // namespace

Window::Window() : timer_(new QTimer(this)) {
  new Fixedsize(*this);
  usegothic();
  installaccessible();
  giverole(*this, Role::window);
  setObjectName(qtext(layout::formname));
  setWindowTitle(qtext(layout::caption));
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

  // The well as a screen reader finds it: the place of its frame, which the
  // window paints.
  auto* well = new QWidget(this);
  giverole(*well, Role::well);
  well->setObjectName(QStringLiteral("Shape1"));
  well->setGeometry(qrect(layout::pixels(layout::Shape1)));
  well->setFocusPolicy(Qt::NoFocus);
  well->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Nothing of its own to paint: the window's painting shows through.
  well->setUpdatesEnabled(false);
  // Nine points at 96 dots per inch, fixed in pixels so that the five lines
  // fit the box whatever the screen's dots per inch.
  QFont help = gothic();
  help.setPixelSize(pointpixels(layout::Label6points));
  label6_ =
      label(this, "Label6", layout::Label6, layout::Label6text, help, layout::Label6designtext);
  QFont score = gothic();
  // In pixels too: in points the text would grow with the screen's dots per
  // inch past the label's fixed box (at 192 dots per inch with scaling off).
  score.setPixelSize(pointpixels(layout::Label2points));
  score.setWeight(QFont::Normal);
  score.setItalic(false);
  label2_ =
      label(this, "Label2", layout::Label2, layout::Label2text, score, layout::Label2designtext);

  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(layout::Timer1interval);

  if (const QScreen* screen = this->screen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }
}

void Window::fill(const Pixelbox& box, Colour colour) {
  // The box's rows written straight into the image: a painter's set-up and
  // its raster engine cost many times the few pixels a square's stroke is.
  // The image is detached once a batch, at its first box.
  if (bits_ == nullptr) bits_ = image_.bits();
  const QRgb value = qRgb(colour.red, colour.green, colour.blue);
  const qsizetype stride = image_.bytesPerLine();
  uchar* at = bits_ + box.top * stride + box.left * qsizetype{sizeof(QRgb)};
  const int width = box.right - box.left + 1;
  if (width == 1) {
    // An upright line: a pixel a row.
    for (int y = box.top; y <= box.bottom; ++y, at += stride) std::memcpy(at, &value, sizeof value);
  } else {
    // Two pixels a store.
    const std::uint64_t two = std::uint64_t{value} << 32 | value;
    for (int y = box.top; y <= box.bottom; ++y, at += stride) {
      uchar* pixel = at;
      int left = width;
      for (; left > 1; left -= 2, pixel += sizeof two) std::memcpy(pixel, &two, sizeof two);
      if (left == 1) std::memcpy(pixel, &value, sizeof value);
    }
  }
  touched_ =
      touched_
          ? Pixelbox{std::min(touched_->left, box.left), std::min(touched_->top, box.top),
                     std::max(touched_->right, box.right), std::max(touched_->bottom, box.bottom)}
          : box;
  if (batches_ == 0) flush();
}

void Window::wipe() {
  bits_ = nullptr;
  image_.fill(Qt::black);
  touched_ = Pixelbox{0, 0, image_.width() - 1, image_.height() - 1};
  if (batches_ == 0) flush();
}

void Window::begin() { ++batches_; }

void Window::flush() {
  // A line can reach a device pixel past its logical one: what it covers is
  // shown.
  if (touched_) update(qrect(surface_.grid().reach(*touched_)) & rect());
  touched_.reset();
  bits_ = nullptr;
}

void Window::end() {
  // A handler nested in another's message box shows its own painting at once.
  flush();
  --batches_;
}

void Window::setlabel(Label which, const QString& text) {
  (which == Label::Label2 ? label2_ : label6_)->setText(text);
}

void Window::announce(const QString& text) { morvane::announce(this, text); }

void Window::setVisible(bool visible) {
  if (visible && !loaded_) {
    loaded_ = true;
    emit load();
  }
  QWidget::setVisible(visible);
}

bool Window::event(QEvent* event) {
  // Taken before QWidget's own handling, which would use Tab to move the focus:
  // the game gets every key, whichever child it came from.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = virtualkey(*key);
    if (code != 0) emit keypressed(code, shiftstate(key->modifiers()));
    return true;
  }
  return QWidget::event(event);
}

void Window::paintEvent(QPaintEvent* event) {
  if (!iconset_) {
    // The icon is no part of the window's picture: it is given once the first
    // picture is on its way, off the path from start to first paint.
    iconset_ = true;
    QTimer::singleShot(0, this, [this] { setWindowIcon(icon()); });
  }
  if (!qFuzzyCompare(image_.devicePixelRatio(), devicePixelRatioF())) matchratio();
  // The painter is clipped to the event's region, so drawing its bounding
  // rectangle in one call touches no pixel outside it. Whole device pixels of
  // the image, each shown as itself: at a ratio such as 1.5 a logical edge can
  // fall inside a device pixel.
  QPainter painter(this);
  const qreal ratio = image_.devicePixelRatio();
  const QRect source = qrect(surface_.grid().cover(pixelbox(event->rect())));
  painter.drawImage(QRectF(source.x() / ratio, source.y() / ratio, source.width() / ratio,
                           source.height() / ratio),
                    image_, QRectF(source));
  // Over the picture the shapes, as controls stand over it, where they meet
  // the region (a tick's or a key's meets none of them), in device pixels.
  bool scaled = false;
  const auto over = [&](const Devicefill& part) {
    const QRect box = qrect(part.box);
    if (!box.intersects(source)) return;
    if (!scaled) {
      painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
      scaled = true;
    }
    painter.fillRect(box, qcolour(part.colour));
  };
  surface_.paintshapes(over);
}

void Window::matchratio() {
  flush();
  const qreal ratio = devicePixelRatioF();
  surface_.scale(ratio);
  QImage fresh = blackpicture(surface_.width(), surface_.height());
  fresh.setDevicePixelRatio(ratio);
  if (!image_.isNull()) {
    QPainter painter(&fresh);
    painter.drawImage(rect(), image_);
  }
  image_ = fresh;
  if (loaded_) emit resized();
}

void Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Before the window is mapped: a window manager reads its name then.
  if (!named_) {
    named_ = true;
    nameinutf8(*this);
  }
  emit resized();
}

void Window::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) emit resized();
}

void Window::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace morvane
