// lumvex-screenshot OUTPUT.png [TIMEOUT_SECONDS]: waits until something other than the empty
// background shows on the X screen, lets it finish painting, and saves the part that differs
// from the background (the window) as a PNG. scripts/run.sh uses it to prove, on a machine
// without a display, that the program starts.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

// The smallest rectangle holding every pixel that differs from the top-left one.
QRect Content(const QImage& shot) {
  const QRgb background = shot.pixel(0, 0);
  QRect box;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QImage Grab() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [TIMEOUT_SECONDS]\n", argv[0]);
    return 2;
  }
  const int timeoutMs = (argc > 2 ? std::atoi(argv[2]) : 20) * 1000;
  for (int waited = 0; waited < timeoutMs; waited += 200) {
    if (!Content(Grab()).isEmpty()) {
      QThread::msleep(1000);  // the first frame may still be painting
      const QImage shot = Grab();
      if (!shot.copy(Content(shot)).save(QString::fromLocal8Bit(argv[1]), "PNG")) return 1;
      return 0;
    }
    QThread::msleep(200);
  }
  std::fprintf(stderr, "lumvex-screenshot: nothing appeared on the screen\n");
  return 1;
}
