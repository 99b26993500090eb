// The result encoding choice on the real window: picked from the keyboard, kept in the settings
// file across a restart, and the encoding the next run writes in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "tests/ui/FormFixture.h"
#include "tests/ui/GbkCodePage.h"

namespace lumvex {
namespace {

using ::testing::ElementsAre;

// The window reads its records in GBK, whatever the locale of the test.
class ResultEncodingChoice : public FormFixture {
 private:
  GbkCodePage gbk_;
};

struct PickCase {
  const char* name;
  std::vector<Qt::Key> keys;  // pressed on the choice
  int chosen;
  QString saved;  // in the settings file
  std::string result;
};

TEST_F(ResultEncodingChoice, IsKeptAcrossARestartAndTheNextRunWritesInIt) {
  const std::string gbk = "\xC6\xBB\xB9\xFB,1\r\n";  // 苹果 in GBK
  const std::string utf8 = "苹果,2\r\n";
  const std::vector<PickCase> cases = {
      {"nothing picked", {}, 0, "", gbk + utf8},
      {"the legacy code page", {Qt::Key_Down}, 1, "legacy", gbk + "\xC6\xBB\xB9\xFB,2\r\n"},
      {"UTF-8 with the mark", {Qt::Key_End}, 2, "utf-8-bom", "\xEF\xBB\xBF苹果,1\r\n" + utf8},
      {"back to the lines' own bytes", {Qt::Key_End, Qt::Key_Home}, 0, "original", gbk + utf8},
  };
  const std::string path = WriteInput("zh.csv", gbk + utf8);
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(SettingsFile());
    QDir(QString::fromStdString(ResultFolder())).removeRecursively();
    Restart();
    EXPECT_EQ(EncodingChoice()->currentIndex(), 0);
    for (const Qt::Key key : c.keys) {
      QTest::sendKeyEvent(QTest::Click, EncodingChoice(), key, QString(), Qt::NoModifier);
    }

    Restart();
    ASSERT_EQ(EncodingChoice()->count(), 3);
    EXPECT_EQ(EncodingChoice()->itemText(0), QString::fromUtf8("原样"));
    EXPECT_EQ(EncodingChoice()->itemText(1), QString::fromUtf8("旧代码页（GBK）"));
    EXPECT_EQ(EncodingChoice()->itemText(2), QString::fromUtf8("UTF-8（带 BOM）"));
    EXPECT_EQ(EncodingChoice()->currentIndex(), c.chosen);
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("ResultEncoding").toString(),
              c.saved);
    Choose({QString::fromStdString(path)});
    KeywordEdit()->setText(QString::fromUtf8("苹果"));  // pasted: typing takes ASCII alone
    ClickSearch();

    EXPECT_THAT(ResultContents(), ElementsAre(c.result));
  }
}

}  // namespace
}  // namespace lumvex
