// The real window on an X server (run under xvfb-run): its title as the X server holds it, and
// a screenshot, kept in the build tree, in which the banner strip and the logo lie where the
// layout puts them.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "tests/ui/qt/RecordingPlatform.h"
#include "ui/qt/JpegDecoder.h"
#include "ui/qt/TForm1.h"

namespace lumvex {
namespace {

const QColor kStrip(33, 89, 201);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window's title as other programs (the window manager, the taskbar) read it.
std::string NetWmName(xcb_window_t window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return "<not on X11>";
  xcb_connection_t* c = x11->connection();
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(c, 0, window, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 1024);
  const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
      xcb_get_property_reply(c, cookie, nullptr));
  if (!reply) return "<no reply>";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The share of pixels in `area` for which `test` holds.
template <typename Test>
double Share(const QRect& area, Test test) {
  int hits = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) hits += test(x, y) ? 1 : 0;
  }
  return static_cast<double>(hits) / (area.width() * area.height());
}

TEST(WindowOnScreen, TitleBannerAndLogoAsLaidOut) {
  int argc = 1;
  char name[] = "lumvex_ui_screen_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lumvex");
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this test under xvfb-run";

  RecordingPlatform platform;
  QTemporaryDir dir;
  FormSeams seams;
  seams.platform = &platform;
  seams.appPath = dir.path().toStdString() + "/";
  seams.settingsFile = dir.path() + "/settings.ini";
  TForm1 form(seams);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(NetWmName(static_cast<xcb_window_t>(form.winId())), "Lumvex V1.0");
  // Opened at the centre of the screen (Xvfb has no window manager to move it).
  const QPoint offCentre = form.geometry().center() - form.screen()->availableGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();

  // Grab until the first paint has reached the server (quick when idle, slower under load);
  // a window that never paints its strip is still photographed and fails below.
  QImage shot;
  const bool painted = QTest::qWaitFor(
      [&] {
        shot =
            form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        return shot.size() == QSize(386, 291) && shot.pixelColor(380, 2) == kStrip;
      },
      5000);
  EXPECT_TRUE(painted) << "the banner strip never reached the screen";
  const QString path = QCoreApplication::applicationDirPath() + "/lumvex-window.png";
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::cout << "window screenshot: " << path.toStdString() << std::endl;
  RecordProperty("screenshot", path.toStdString());
  ASSERT_EQ(shot.size(), QSize(386, 291));

  // Right of the logo the strip shows its own colour, over its whole height.
  EXPECT_EQ(
      Share(QRect(186, 0, 200, 38), [&](int x, int y) { return shot.pixelColor(x, y) == kStrip; }),
      1.0);
  // Where the logo lies, the pixels are the logo's (as libjpeg decodes it), not the strip.
  QFile file(":/lumvex/logo.jpg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::optional<QImage> logo = JpegDecoder::Decode(file.readAll());
  ASSERT_TRUE(logo.has_value());
  const QRect logoArea(0, 0, 185, 38);
  EXPECT_GT(Share(logoArea, [&](int x, int y) { return shot.pixelColor(x, y) != kStrip; }), 0.95);
  EXPECT_GT(Share(logoArea, [&](int x, int y) { return shot.pixel(x, y) == logo->pixel(x, y); }),
            0.99);
  // Below the strip: the window's own background, not the banner colour.
  EXPECT_NE(shot.pixelColor(2, 50), kStrip);
}

}  // namespace
}  // namespace lumvex
