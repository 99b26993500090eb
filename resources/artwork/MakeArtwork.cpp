// MakeArtwork: draws the window's banner logo and the program icons once; the outputs are
// committed in resources/, so a normal build never runs this.
//
//   QT_QPA_PLATFORM=offscreen lumvex-make-artwork RESOURCES_DIR
//
// The logo is written with libjpeg's compression API as a 185 x 38 baseline JPEG, the format the
// window decodes, and drawn again at twice the size for screens of twice the density
// (logo@2x.jpg, 370 x 76); the icons are PNG.

// jpeglib.h needs FILE and size_t declared first (a block of their own, so sorting keeps them
// in front).
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLogoWidth = 185;
constexpr int kLogoHeight = 38;

// A magnifying glass: a ring with a short handle, filling a square of side `size` at `origin`.
void DrawMagnifier(QPainter& p, QPointF origin, qreal size, const QColor& ring, qreal width) {
  const qreal r = size * 0.32;
  const QPointF centre = origin + QPointF(size * 0.40, size * 0.40);
  p.setPen(QPen(ring, width, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, r, r);
  p.setPen(QPen(QColor(255, 200, 40), width * 1.4, Qt::SolidLine, Qt::RoundCap));
  const QPointF from = centre + QPointF(r * 0.75, r * 0.75);
  p.drawLine(from, origin + QPointF(size * 0.92, size * 0.92));
}

// The same drawing at `scale` times the size, so the 2x logo is sharp rather than enlarged.
QImage DrawLogo(int scale) {
  QImage image(kLogoWidth * scale, kLogoHeight * scale, QImage::Format_RGB888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(scale, scale);
  QLinearGradient background(0, 0, kLogoWidth, 0);
  background.setColorAt(0.0, QColor(10, 28, 80));
  background.setColorAt(1.0, QColor(26, 70, 168));
  p.fillRect(QRectF(0, 0, kLogoWidth, kLogoHeight), background);
  DrawMagnifier(p, QPointF(5, 4), 30, Qt::white, 3.0);

  QFont title("DejaVu Sans");
  title.setPixelSize(20);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(40, 1, 140, 24), Qt::AlignLeft | Qt::AlignVCenter, "Lumvex");

  QFont tagline("Noto Sans CJK SC");
  tagline.setPixelSize(10);
  p.setFont(tagline);
  p.setPen(QColor(190, 210, 255));
  p.drawText(QRectF(41, 23, 140, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("多文件关键字搜索"));
  return image;
}

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  QPainterPath page;
  page.addRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.14, s * 0.14);
  p.fillPath(page, QColor(33, 89, 201));
  p.setPen(QPen(QColor(255, 255, 255, 150), s * 0.05, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const qreal y = s * (0.24 + 0.13 * i);
    p.drawLine(QPointF(s * 0.18, y), QPointF(s * 0.50, y));
  }
  DrawMagnifier(p, QPointF(s * 0.22, s * 0.20), s * 0.72, Qt::white, s * 0.08);
  return image;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Baseline (sequential, Huffman-optimised off) JPEG, as old decoders expect.
void WriteJpeg(const QImage& image, const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) throw std::runtime_error("cannot create " + path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);  // a failure ends this one-off tool, which is fine here
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out.get());
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  WriteJpeg(DrawLogo(1), dir + "/logo.jpg");
  WriteJpeg(DrawLogo(2), dir + "/logo@2x.jpg");
  for (int size : {48, 128}) {
    const QString path = QString::fromStdString(dir) + QString("/lumvex-%1.png").arg(size);
    if (!DrawIcon(size).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
