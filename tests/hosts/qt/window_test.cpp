/*
 * Checks the Qt window from the outside: its frame, icon and place, the order of its events, its
 * timer, and where the labels and shapes come out in pixels. The event test uses a bare window and
 * the frame and timer tests a host without a game, while the rest run the real game. The layout
 * tests share a fixture that grabs one still picture, and expected positions are written as
 * numbers worked out from twips, 15 to a pixel. Labels and the timer are found by their object
 * names.
 */
#include "hosts/qt/window.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ios>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/layout.h"
#include "hosts/qt/convert.h"
#include "hosts/qt/qthost.h"
#include "tests/hosts/qt/qtsupport.h"

namespace morvane::testing {
namespace {

// Throws the missing name instead of returning null, so a renamed label fails the test with that
// name and callers can use the reference directly.
QLabel& labelof(Window& window, const char* name) {
  auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  if (label == nullptr) throw std::runtime_error(name);
  return *label;
}

TEST(WindowFrame, FixedClientAreaCaptionButtonsIconAndCentredPlace) {
  QtHost host;
  Window& window = host.window();
  EXPECT_EQ(window.size(), clientsize());
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(window.minimumSize(), clientsize());
  EXPECT_EQ(window.maximumSize(), clientsize());
  EXPECT_EQ(window.windowTitle(), qtext(layout::caption));

  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Window));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

  // The icon, given once the window has painted: the packaging's PNGs up to
  // 128 px, pixel for pixel.
  window.show();
  // The icon is not there right after show(), so the events have to run until it appears.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }, 5000));
  const QIcon icon = window.windowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    // One arg() call fills both places of %1, so 16 gives the folder 16x16. Both images are
    // converted to the same format, which lets the comparison below look at pixel values alone.
    const QImage png = QImage(QStringLiteral(MORVANE_ICONS "/%1x%1/apps/morvane.png").arg(size))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A file that fails to load gives an empty image, and the test stops here instead of comparing
    // it.
    ASSERT_EQ(png.size(), QSize(size, size));
    const QImage shown = icon.pixmap(QSize(size, size), 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown, png) << size;
  }

  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect screen = window.screen()->availableGeometry();
  // One pixel of slack, because the centre of a rectangle with an even side falls between two
  // pixels and is rounded.
  EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(window.geometry().center().y() - screen.center().y()), 1);
  EXPECT_EQ(window.size(), clientsize());
}

TEST(WindowEvents, LoadComesBeforeTheFirstShowAndEveryShowOrStateChangeIsAResize) {
  Window window;
  std::vector<std::string> events;
  // Starts true, so the check below passes only if the load handler ran and found the window still
  // hidden.
  bool visibleatload = true;
  QObject::connect(&window, &Window::load, [&] {
    events.push_back("load");
    visibleatload = window.isVisible();
  });
  QObject::connect(&window, &Window::resized, [&] { events.push_back("resized"); });

  window.show();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "load");
  EXPECT_FALSE(visibleatload);
  EXPECT_EQ(std::count(events.begin(), events.end(), "resized"), 1);

  // True if at least one event came since the last clearing and all of them were resizes. A second
  // load would therefore fail the step. It clears the list, so each call judges only its own step.
  const auto onlyresizes = [&] {
    const bool resized =
        !events.empty() && std::all_of(events.begin(), events.end(),
                                       [](const std::string& e) { return e == "resized"; });
    events.clear();
    return resized;
  };
  events.clear();
  window.setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(onlyresizes()) << "minimize";
  window.setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(onlyresizes()) << "restore";
  window.hide();
  window.show();
  EXPECT_TRUE(onlyresizes()) << "shown again";
}

TEST(WindowTimer, Timer1TicksEvery250msFromTheStartWhileEnabled) {
  QtHost host;
  Window& window = host.window();
  auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), layout::Timer1interval);
  EXPECT_FALSE(timer->isSingleShot());
  EXPECT_TRUE(host.timerenabled());

  host.timerenabled(false);
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(host.timerenabled());
  host.timerenabled(true);
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(host.timerenabled());

  Tally events;
  host.show(events);
  EXPECT_EQ(events.loads, 1);
  // Two ticks show that the timer repeats. They need about half a second at 250 ms, and the limit
  // of 5 s leaves room for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.ticks >= 2; }, 5000));
}

// The pixels of a layout rectangle, worked out by hand from its twips.
struct Place {
  const char* name;
  QRect pixels;
};

// Takes the picture once, in the constructor. What a test changes afterwards does not show in
// at(), which reads logical pixels of that still picture.
class WindowLayout : public ::testing::Test {
 protected:
  WindowLayout() {
    game.show();
    // Nothing falls into the well while the picture is read.
    game.host.timerenabled(false);
    picture = grabbed(game.window);
  }
  Colour at(int x, int y) const { return colourof(picture.pixel(x, y)); }

  Game game;
  QImage picture;
};

constexpr Colour white = layout::Shape1border;
constexpr Colour cyan = layout::Label2text;

TEST_F(WindowLayout, LabelsStandAtTheirPlaces) {
  // Label6 (360, 4920) 1815 × 1215 and Label2 (5760, 360) 2775 × 495 twips.
  const Place places[] = {{"Label6", QRect(QPoint(24, 328), QPoint(144, 408))},
                          {"Label2", QRect(QPoint(384, 24), QPoint(568, 56))}};
  // The corners are inclusive: Label6 starts at 360 / 15 = 24 and is 1815 / 15 = 121 pixels wide,
  // so its last column is 24 + 121 - 1 = 144.
  for (const Place& place : places) {
    EXPECT_EQ(labelof(game.window, place.name).geometry(), place.pixels) << place.name;
  }
}

TEST_F(WindowLayout, FrameOfTheWellIsAWhiteOutlineOnBlack) {
  // Shape1 (2480, −10) 3060 × 6060 twips: pixels 165..368 × −1..402, the top
  // edge above the client area.
  for (int y = 0; y <= 402; ++y) {
    ASSERT_EQ(at(165, y), white) << "left edge, y " << y;
    ASSERT_EQ(at(368, y), white) << "right edge, y " << y;
  }
  for (int x = 165; x <= 368; ++x) ASSERT_EQ(at(x, 402), white) << "bottom edge, x " << x;
  // Starts at row 0, since the top edge lies at -1 and must not show.
  for (int y = 0; y < 402; ++y) {
    for (int x = 166; x < 368; ++x) ASSERT_EQ(at(x, y), black) << "inside at " << x << ", " << y;
  }
  // One pixel beyond the left, right and bottom edges, to show that the outline does not spread
  // outwards.
  EXPECT_EQ(at(164, 200), black);
  EXPECT_EQ(at(369, 200), black);
  EXPECT_EQ(at(266, 403), black);
}

TEST_F(WindowLayout, HelpBoxIsWhiteWithABlackBorderAndFiveLinesOfBlackText) {
  // Shape2 (240, 4800) 1935 × 1335 twips: pixels 16..144 × 320..408.
  for (int y = 320; y <= 408; ++y) {
    EXPECT_EQ(at(16, y), black);
    EXPECT_EQ(at(144, y), black) << "right border, y " << y;
    // The background next to the box is black as well, so these checks cannot tell the border's
    // width. The white margins tested below do that from the inside.
    EXPECT_EQ(at(15, y), black);
    EXPECT_EQ(at(145, y), black);
  }
  for (int x = 16; x <= 144; ++x) {
    EXPECT_EQ(at(x, 320), black);
    EXPECT_EQ(at(x, 408), black) << "bottom border, x " << x;
    EXPECT_EQ(at(x, 319), black);
    EXPECT_EQ(at(x, 409), black);
  }
  // Inside the border: white, but for the text, which lies in rows that
  // make five separate lines.
  std::vector<bool> inked(409, false);
  for (int y = 321; y <= 407; ++y) {
    for (int x = 17; x <= 143; ++x) {
      const Colour c = at(x, y);
      if (c == white) continue;
      EXPECT_EQ(c.red, c.green);
      EXPECT_EQ(c.green, c.blue) << "text is grey on white at " << x << ", " << y;
      // Only dark pixels count as ink. The pale edge of a smoothed letter does not, so it cannot
      // join two lines of text into one.
      if (c.red < 128) inked[static_cast<std::size_t>(y)] = true;
    }
  }
  for (int y = 321; y <= 407; ++y) {
    EXPECT_EQ(at(17, y), white) << "left margin, y " << y;
    EXPECT_EQ(at(143, y), white) << "right margin, y " << y;
  }
  EXPECT_FALSE(inked[321]);
  EXPECT_FALSE(inked[407]);
  int lines = 0;
  for (int y = 321; y <= 407; ++y) {
    // Counts a line where an inked row follows one without ink, so ink in rows 330..340 counts
    // once, at 330. The first step reads row 320, which is never marked.
    if (inked[static_cast<std::size_t>(y)] && !inked[static_cast<std::size_t>(y - 1)]) ++lines;
  }
  EXPECT_EQ(lines, 5);
}

TEST_F(WindowLayout, ScoreIsCyanInsideItsLabelAndNothingElseIsCyan) {
  const QRect label = labelof(game.window, "Label2").geometry();
  int fullcyan = 0, inside = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = at(x, y);
      // Smoothed letters on black give darker shades, such as (0, 128, 128), so any colour without
      // red and with equal green and blue counts as part of the text.
      const bool tinted = c.red == 0 && c.green > 0 && c.green == c.blue;
      if (!tinted) continue;
      EXPECT_TRUE(label.contains(x, y)) << "cyan at " << x << ", " << y;
      ++inside;
      if (c == cyan) ++fullcyan;
    }
  }
  // Lower bounds, not exact counts, because the number of tinted pixels depends on the font and
  // its smoothing. They fail if the score is not drawn at all.
  EXPECT_GT(inside, 100);
  EXPECT_GT(fullcyan, 50);
}

TEST_F(WindowLayout, BackgroundIsBlack) {
  // Sample points in the gaps around the well, the score label and the help box.
  for (const QPoint p : {QPoint(0, 0), QPoint(100, 100), QPoint(160, 419), QPoint(380, 200),
                         QPoint(572, 421), QPoint(450, 100), QPoint(8, 300)}) {
    EXPECT_EQ(at(p.x(), p.y()), black) << p.x() << ", " << p.y();
  }
}

TEST_F(WindowLayout, TextsAreInProportionalJapaneseGothicAndTheHelpFitsTheBox) {
  const QStringList substitutes = {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                   QStringLiteral("Noto Sans CJK JP"),
                                   QStringLiteral("VL PGothic")};
  QLabel& score = labelof(game.window, "Label2");
  // This is the family asked for. The one Qt really found is read through QFontInfo below and must
  // be one of the substitutes.
  EXPECT_EQ(score.font().family(), qtext(layout::Label2font));
  // 18 points at 96 dots per inch, held in pixels whatever the screen's.
  EXPECT_EQ(score.font().pixelSize(), 24);
  EXPECT_EQ(score.font().weight(), QFont::Normal);
  EXPECT_FALSE(score.font().italic());

  QLabel& help = labelof(game.window, "Label6");
  QString text = qtext(layout::helptext);
  // The layout's text ends its lines with CR LF, the label's with LF alone.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(help.text(), text);

  for (QLabel* label : {&score, &help}) {
    const QFontInfo info(label->font());
    EXPECT_TRUE(substitutes.contains(info.family())) << info.family().toStdString();
    EXPECT_FALSE(info.fixedPitch());
    // Every character comes from that one face, none from a fallback.
    const QFontMetrics metrics(label->font());
    // The added characters cover scores that the label does not show yet, so a digit missing from
    // the face is found here.
    for (const char32_t c : (label->text() + QStringLiteral("SCORE: 0123456789")).toUcs4()) {
      if (c == U'\n') continue;
      EXPECT_TRUE(metrics.inFontUcs4(c)) << "U+" << std::hex << int(c);
    }
  }

  // The box inside its border: pixels 17..143 × 321..407.
  const QRect inside(QPoint(17, 321), QPoint(143, 407));
  // Measures the text as the label aligns it, then moves the result from the label's coordinates
  // to the window's, in which the box is given. Text too large for the label gives a larger
  // rectangle and so fails the check.
  const QRect text6 = help.fontMetrics()
                          .boundingRect(help.contentsRect(), int(help.alignment()), help.text())
                          .translated(help.pos());
  EXPECT_TRUE(inside.contains(text6))
      << text6.x() << "," << text6.y() << " " << text6.width() << "×" << text6.height();
}

TEST(WindowLabels, ScoreLabelReadsItsDesignTextThenTheGameScore) {
  Game game;
  game.show();
  QLabel& score = labelof(game.window, "Label2");
  EXPECT_EQ(score.text(), qtext(layout::Label2designtext));

  // The key press goes in at the window, so this covers the whole way to the game and back to the
  // label.
  QTest::keyClick(&game.window, Qt::Key_N);
  EXPECT_EQ(score.text(), QStringLiteral("SCORE :  0"));

  game.state().score = 120;
  // Setting the score in the state does not touch the label; this call writes it.
  showscore(game.host, game.state());
  EXPECT_EQ(score.text(), QStringLiteral("SCORE :  120"));
}

}  // namespace
}  // namespace morvane::testing
