// The game's colours, texts and pixel boxes as Qt's types, for the Qt host and
// its window.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string_view>

#include "display/host.h"
#include "display/twips.h"

namespace morvane {

inline QColor qcolour(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

inline QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QRect qrect(const Pixelbox& b) {
  return QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
}

inline Pixelbox pixelbox(const QRect& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }

}  // namespace morvane
