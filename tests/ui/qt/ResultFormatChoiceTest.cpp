// The result format choice and the whole-cell and layout boxes on the real window: picked as a
// user would, kept in the settings file across a restart, and the kind of file the next run
// writes and the program it is opened in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "tests/ui/qt/FormFixture.h"

namespace lumvex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ResultFormatChoice = FormFixture;

struct FormatCase {
  const char* name;
  std::vector<Qt::Key> keys;  // pressed on the choice
  bool tick;                  // the whole-cell box clicked
  int chosen;
  QString savedFormat;  // in the settings file
  QString savedWholeCell;
  const char* ending;  // of the result file
  bool workbook;
};

TEST_F(ResultFormatChoice, TheResultFormatAndWholeCellAreKeptAndTheRunWritesAndOpensThatKind) {
  const FormatCase cases[] = {
      {"nothing picked", {}, false, 0, "", "", ".csv", false},
      {"Excel 工作簿 and whole cells", {Qt::Key_Down}, true, 1, "xlsx", "1", ".xlsx", true},
      {"back to CSV", {Qt::Key_Down, Qt::Key_Up}, false, 0, "csv", "", ".csv", false},
  };
  const std::string input = WriteInput("a.csv", "1,key,0571\r\n2,other,3\r\n");
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(SettingsFile());
    QDir(QString::fromStdString(ResultFolder())).removeRecursively();
    platform.editorRequests.clear();
    platform.defaultProgramRequests.clear();
    Restart();
    auto* format = Form().findChild<QComboBox*>("cboFormat");
    auto* wholeCell = Form().findChild<QCheckBox*>("chkWholeCell");
    ASSERT_NE(format, nullptr);
    ASSERT_NE(wholeCell, nullptr);
    EXPECT_EQ(format->currentIndex(), 0) << "a user who never chose gets CSV";
    EXPECT_FALSE(wholeCell->isChecked());
    for (const Qt::Key key : c.keys) {
      QTest::sendKeyEvent(QTest::Click, format, key, QString(), Qt::NoModifier);
    }
    if (c.tick) QTest::mouseClick(wholeCell, Qt::LeftButton);

    Restart();
    format = Form().findChild<QComboBox*>("cboFormat");
    wholeCell = Form().findChild<QCheckBox*>("chkWholeCell");
    ASSERT_EQ(format->count(), 2);
    EXPECT_EQ(format->itemText(0), QString::fromUtf8("CSV"));
    EXPECT_EQ(format->itemText(1), QString::fromUtf8("Excel 工作簿"));
    EXPECT_EQ(format->currentIndex(), c.chosen);
    EXPECT_EQ(wholeCell->isChecked(), c.tick);
    const QSettings saved(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("ResultFormat").toString(), c.savedFormat);
    EXPECT_EQ(saved.value("WholeCell").toString(), c.savedWholeCell);

    Choose({QString::fromStdString(input)});
    KeywordEdit()->setText("key");
    ClickSearch();
    const std::vector<std::string> results = ResultContents();
    ASSERT_EQ(results.size(), 1u);
    const std::vector<std::string>& opened =
        c.workbook ? platform.defaultProgramRequests : platform.editorRequests;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with(c.ending)) << opened[0];
    EXPECT_THAT(c.workbook ? platform.editorRequests : platform.defaultProgramRequests, IsEmpty());
    if (c.workbook) {
      EXPECT_TRUE(results[0].starts_with("PK\x03\x04")) << "a zip";
    } else {
      EXPECT_EQ(results[0], "1,key,0571\r\n");
    }
    EXPECT_TRUE(format->isEnabled()) << "enabled again once the run has cleaned up";
    EXPECT_TRUE(wholeCell->isEnabled());
  }
}

// 标注来源 and 保留表头 clicked on the real window: kept across a restart, out of reach while a run
// goes on, and the run writes the header with the field names, then the record after its file,
// line and keyword.
TEST_F(ResultFormatChoice, TheLayoutBoxesAreKeptOffDuringARunAndLayTheResultOut) {
  const std::string input = WriteInput("a.csv", "name,no\r\nkey,1\r\nother,2\r\n");
  const auto box = [&](const char* name) { return Form().findChild<QCheckBox*>(name); };
  ASSERT_NE(box("chkWithSource"), nullptr);
  ASSERT_NE(box("chkHeader"), nullptr);
  EXPECT_FALSE(box("chkWithSource")->isChecked());
  EXPECT_FALSE(box("chkHeader")->isChecked());
  QTest::mouseClick(box("chkWithSource"), Qt::LeftButton);
  QTest::mouseClick(box("chkHeader"), Qt::LeftButton);

  Restart();
  EXPECT_TRUE(box("chkWithSource")->isChecked());
  EXPECT_TRUE(box("chkHeader")->isChecked());
  const QSettings saved(SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(saved.value("WithSource").toString(), "1");
  EXPECT_EQ(saved.value("Header").toString(), "1");

  std::vector<bool> enabledDuringRun;
  platform.beforeOpen = [&](const std::string&) {
    enabledDuringRun = {box("chkWithSource")->isEnabled(), box("chkHeader")->isEnabled()};
  };
  Choose({QString::fromStdString(input)});
  KeywordEdit()->setText("key");
  ClickSearch();
  EXPECT_THAT(enabledDuringRun, ElementsAre(false, false));
  EXPECT_TRUE(box("chkWithSource")->isEnabled());
  EXPECT_TRUE(box("chkHeader")->isEnabled());
  const std::vector<std::string> results = ResultContents();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_THAT(results[0], ::testing::EndsWith(",name,no\r\na.csv,2,key,key,1\r\n"));
}

}  // namespace
}  // namespace lumvex
