// The result encoding choice on the real window: picked from the keyboard, kept in the settings
// file across a restart, and the encoding the next run writes in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "tests/ui/qt/FormFixture.h"
#include "tests/ui/qt/GbkCodePage.h"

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

// A user who never picked gets auto, which over a GBK file beside a UTF-8 one writes UTF-8 with
// the mark; any pick is kept, auto picked back too.
TEST_F(ResultEncodingChoice, IsKeptAcrossARestartAndTheNextRunWritesInIt) {
  const std::string gbk = "\xC6\xBB\xB9\xFB,1\r\n";        // 苹果 in GBK
  const std::string utf8 = "苹果,2,一二三四五六七八\r\n";  // enough to tell a UTF-8 file
  const std::string converted = "\xEF\xBB\xBF苹果,1\r\n" + utf8;
  const std::vector<PickCase> cases = {
      {"nothing picked", {}, 0, "", converted},
      {"each line's own bytes", {Qt::Key_Down}, 1, "original", gbk + utf8},
      {"the legacy code page",
       {Qt::Key_Down, Qt::Key_Down},
       2,
       "legacy",
       gbk + "\xC6\xBB\xB9\xFB,2,\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB"
             "\r\n"},
      {"UTF-8 with the mark", {Qt::Key_End}, 3, "utf-8-bom", converted},
      {"back to auto", {Qt::Key_End, Qt::Key_Home}, 0, "auto", converted},
  };
  const std::string gbkPath = WriteInput("gbk.csv", gbk);
  const std::string utf8Path = WriteInput("utf8.csv", utf8);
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
    ASSERT_EQ(EncodingChoice()->count(), 4);
    EXPECT_EQ(EncodingChoice()->itemText(0), QString::fromUtf8("自动"));
    EXPECT_EQ(EncodingChoice()->itemText(1), QString::fromUtf8("原样"));
    EXPECT_EQ(EncodingChoice()->itemText(2), QString::fromUtf8("旧代码页（GBK）"));
    EXPECT_EQ(EncodingChoice()->itemText(3), QString::fromUtf8("UTF-8（带 BOM）"));
    EXPECT_EQ(EncodingChoice()->currentIndex(), c.chosen);
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("ResultEncoding").toString(),
              c.saved);
    Choose({QString::fromStdString(gbkPath), QString::fromStdString(utf8Path)});
    KeywordEdit()->setText(QString::fromUtf8("苹果"));  // pasted: typing takes ASCII alone
    ClickSearch();

    EXPECT_THAT(ResultContents(), ElementsAre(c.result));
  }
}

}  // namespace
}  // namespace lumvex
