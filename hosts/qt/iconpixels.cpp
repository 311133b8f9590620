// Build tool: turns one PNG of the icon into the raw pixels the window takes
// its icon from (premultiplied ARGB32, row by row, in this machine's byte
// order), so that the program decodes no image file at start: Qt's image
// reader would load every image format plugin, an SVG one among them, before
// it used its own PNG reader.
// Usage: iconpixels IN.png OUT SIZE
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconpixels IN.png OUT SIZE\n");
    return 2;
  }
  const int size = QString::fromLocal8Bit(argv[3]).toInt();
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || image.width() != size || image.height() != size) {
    std::fprintf(stderr, "iconpixels: %s is no %d × %d image\n", argv[1], size, size);
    return 1;
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly)) return 1;
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
    if (out.write(row, qint64(size) * 4) != qint64(size) * 4) return 1;
  }
  return out.flush() ? 0 : 1;
}
