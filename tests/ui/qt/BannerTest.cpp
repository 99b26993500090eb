// The banner logo: decoded by libjpeg from the embedded picture; a damaged picture leaves the
// strip without a logo and the window working.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>
#include <set>

#include "tests/ui/qt/FormFixture.h"
#include "ui/qt/JpegDecoder.h"

namespace lumvex {
namespace {

QByteArray Embedded(const char* name) {
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

QByteArray EmbeddedLogo() { return Embedded(":/lumvex/logo.jpg"); }

QByteArray Garbage() {
  QByteArray bytes;
  std::uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes.append(static_cast<char>(x >> 24));
  }
  return bytes;
}

// The logo with bytes of its compressed data overwritten by a run of 0xFF 0xD0 (a stray
// restart marker), a kind of damage libjpeg reports only as a warning.
QByteArray WithStrayMarkers() {
  QByteArray bytes = EmbeddedLogo();
  for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 40; i += 2) {
    bytes[i] = static_cast<char>(0xFF);
    bytes[i + 1] = static_cast<char>(0xD0);
  }
  return bytes;
}

struct PictureCase {
  const char* name;
  QByteArray (*bytes)();
  bool decodes;
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class Banner : public FormFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Banner, DamagedPictureLeavesNoLogoAndAWorkingWindow) {
  const PictureCase& c = GetParam();
  const QByteArray bytes = c.bytes();
  const std::optional<QImage> image = JpegDecoder::Decode(bytes);
  ASSERT_EQ(image.has_value(), c.decodes);

  seams.bannerJpeg = bytes;
  const QLabel* logo = Form().findChild<QLabel*>("Image1");
  EXPECT_EQ(logo->pixmap().isNull(), !c.decodes);
  EXPECT_EQ(logo->geometry(), QRect(0, 0, 185, 38));
  ClickSearch();
  EXPECT_THAT(messages, ::testing::ElementsAre(QString::fromUtf8("请选择文件！")));
  if (!c.decodes) return;

  EXPECT_EQ(image->size(), QSize(185, 38));
  EXPECT_EQ(logo->pixmap().size(), QSize(185, 38));
  std::set<QRgb> colours;
  for (int y = 0; y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) colours.insert(image->pixel(x, y));
  }
  EXPECT_GT(colours.size(), 50u) << "a picture, not a flat fill";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Banner,
    ::testing::Values(PictureCase{"RealLogo", EmbeddedLogo, true},
                      PictureCase{"Truncated", [] { return EmbeddedLogo().left(1500); }, false},
                      PictureCase{"HeaderOnly", [] { return EmbeddedLogo().left(200); }, false},
                      PictureCase{"StrayMarkers", WithStrayMarkers, false},
                      PictureCase{"Garbage", Garbage, false},
                      PictureCase{"Empty", [] { return QByteArray(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

using BannerDensity = FormFixture;

// Run on a normal screen and again with QT_SCALE_FACTOR=2 (see CMakeLists.txt): a screen of twice
// the density gets the logo drawn at twice the size, in the same place, not the small one
// enlarged.
TEST_F(BannerDensity, LogoSuitsTheScreen) {
  const bool dense = Form().devicePixelRatioF() >= 1.5;
  EXPECT_EQ(dense, qgetenv("QT_SCALE_FACTOR") == "2") << "the screen this run is meant for";
  const QLabel* logo = Form().findChild<QLabel*>("Image1");
  const QPixmap shown = logo->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(logo->geometry(), QRect(0, 0, 185, 38));
  EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(185, 38));
  EXPECT_EQ(shown.devicePixelRatio(), dense ? 2.0 : 1.0);

  const std::optional<QImage> twice = JpegDecoder::Decode(Embedded(":/lumvex/logo@2x.jpg"));
  ASSERT_TRUE(twice.has_value()) << "a baseline JPEG libjpeg decodes";
  EXPECT_EQ(twice->size(), QSize(370, 76));
  const QImage expected = dense ? *twice : *JpegDecoder::Decode(EmbeddedLogo());
  EXPECT_EQ(shown.toImage().convertToFormat(expected.format()), expected);

  // The same picture: the 2x logo shrunk to 1x is close to the 1x logo pixel by pixel.
  const QImage small = twice->scaled(185, 38, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage one = *JpegDecoder::Decode(EmbeddedLogo());
  long long difference = 0;
  for (int y = 0; y < 38; ++y) {
    for (int x = 0; x < 185; ++x) {
      difference += std::abs(qGray(small.pixel(x, y)) - qGray(one.pixel(x, y)));
    }
  }
  EXPECT_LT(difference / (185 * 38), 20) << "mean grey difference per pixel";
}

}  // namespace
}  // namespace lumvex
