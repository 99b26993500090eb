// Runs the window tests inside one QApplication on Qt's offscreen platform (unless the
// environment names another one), with Qt's Chinese texts loaded as the program loads them.

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/qt/ChineseTranslations.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lumvex");
  lumvex::InstallChineseTranslations(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
