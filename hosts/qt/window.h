// Window: the form Formmain on Qt Widgets, as the Qt host drives it.
//
// The well is painted into a backing image at the window's device-pixel ratio,
// through the window's Surface (display/surface.h), which hands it boxes of
// device pixels, written into the image's rows at once; outside a batch each
// box schedules its own rectangle for showing, inside one (begin() .. end(),
// one event handler of the game) the bounding rectangle of all of them is
// scheduled once. A paint event shows its whole region from the image in one
// call, and paints over it the frame of the well and the white help box, from
// the surface's boxes, where the region meets them; the two labels and Timer1
// are children. A wipe of the image leaves all of them standing. The window's
// icon is set just after its first paint.
//
// The platform's events come out as signals in the game's terms, unfiltered:
// load the first time the window is about to show; resized at every show and
// window-state change (minimize, restore); keypressed with the virtual-key
// code of every key press and auto-repeat, whichever child has the focus;
// closing when it is being closed.
//
// A screen reader finds the window a frame named by its caption, the well an
// image, the labels static text, and hears what announce() tells it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>

#include "display/host.h"
#include "display/surface.h"

class QCloseEvent;
class QEvent;
class QLabel;
class QPaintEvent;
class QShowEvent;
class QString;
class QTimer;

namespace morvane {

class Window final : public QWidget, private Device {
  Q_OBJECT

 public:
  Window();

  // The game's drawing at the window's ratio, into the backing image.
  Surface& surface() { return surface_; }
  // The whole backing image black.
  void wipe();
  // Holds back the showing of fills until end(): one update.
  void begin();
  // Schedules what was painted since begin() or the last flush(), and stays
  // in the batch: the picture so far reaches the screen at the next paint.
  void flush();
  // Ends the batch begun by begin(), showing what it painted.
  void end();

  void setlabel(Label label, const QString& text);
  // Tells a screen reader `text`, if one listens.
  void announce(const QString& text);
  QTimer& timer() { return *timer_; }
  const QTimer& timer() const { return *timer_; }

  // What the game has painted, in device pixels.
  const QImage& image() const { return image_; }

  void setVisible(bool visible) override;

 signals:
  void load();
  void resized();
  void keypressed(int keycode, int shift);
  void closing();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Paints a box of the backing image, and shows it or adds it to the batch.
  void fill(const Pixelbox& box, Colour colour) override;
  // A new backing image at the window's present ratio, keeping the old picture.
  void matchratio();

  QImage image_;
  Surface surface_{*this};
  QTimer* timer_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label6_ = nullptr;
  bool loaded_ = false;
  bool iconset_ = false;
  bool named_ = false;
  int batches_ = 0;  // begun and not yet ended
  // The device pixels painted since the last flush, and the image's pixels
  // while a batch paints them.
  std::optional<Pixelbox> touched_;
  uchar* bits_ = nullptr;
};

}  // namespace morvane
