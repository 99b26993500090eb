// The Qt window opens where it was closed last time, kept in its settings file: at its designed
// size, centred, the first time and whenever no screen shows the kept place any more.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <optional>

#include "tests/ui/qt/FormFixture.h"
#include "ui/MainWindowLogic.h"
#include "ui/WindowLayout.h"

namespace lumvex {
namespace {

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Designed size, centred in the screen's work area.
QRect Designed() {
  const QSize size(WindowLayout::kClientWidth, WindowLayout::kClientHeight);
  return QRect(Available().center() - QPoint(size.width() / 2, size.height() / 2), size);
}

struct QtPlaceCase {
  const char* name;
  std::optional<QString> saved;
  // Where the window opens, from the screen's work area; nothing: its designed placement.
  std::optional<QRect> (*opens)(const QRect& screen);
  friend void PrintTo(const QtPlaceCase& c, std::ostream* os) { *os << c.name; }
};

class QtRememberedPlace : public FormFixture, public ::testing::WithParamInterface<QtPlaceCase> {
 protected:
  QRect Place() { return QRect(Form().pos(), Form().size()); }
  QString Kept() {
    return QSettings(SettingsFile(), QSettings::IniFormat)
        .value(MainWindowLogic::kWindowPlaceSetting)
        .toString();
  }
};

TEST_P(QtRememberedPlace, OpensWhereItWasClosedWhileTheScreenShowsIt) {
  const QtPlaceCase& c = GetParam();
  if (c.saved) {
    QSettings(SettingsFile(), QSettings::IniFormat)
        .setValue(MainWindowLogic::kWindowPlaceSetting, *c.saved);
  }
  const std::optional<QRect> opens = c.opens(Available());
  EXPECT_EQ(Place(), opens.value_or(Designed()));

  // Moved and made bigger to read long log lines, closed, started again.
  const QRect moved(Available().topLeft() + QPoint(30, 20), QSize(520, 380));
  Form().move(moved.topLeft());
  Form().resize(moved.size());
  EXPECT_TRUE(Form().close());
  EXPECT_EQ(Kept(), QString("%1,%2,520,380").arg(moved.x()).arg(moved.y()));
  Restart();
  EXPECT_EQ(Place(), moved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QtRememberedPlace,
    ::testing::Values(
        QtPlaceCase{"TheFirstStart", std::nullopt,
                    [](const QRect&) { return std::optional<QRect>(); }},
        QtPlaceCase{"WhereItWasClosed", "40,30,450,320",
                    [](const QRect&) { return std::optional<QRect>(QRect(40, 30, 450, 320)); }},
        QtPlaceCase{"OffTheScreen", "9000,7000,450,320",
                    [](const QRect&) { return std::optional<QRect>(); }},
        QtPlaceCase{"BiggerThanTheScreen", "40,30,9000,7000",
                    [](const QRect& screen) { return std::optional<QRect>(screen); }},
        QtPlaceCase{"NoPlace", "the middle", [](const QRect&) { return std::optional<QRect>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumvex
