// The keyword list in the Qt window: the list editor filled from the clipboard or from a file, the
// count on the list button, the letter-case box, and the log's menu copying the keywords that
// found nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "engine/text/Utf16.h"
#include "tests/ui/qt/FormFixture.h"
#include "tests/ui/qt/GbkCodePage.h"
#include "ui/WindowTexts.h"

namespace lumvex {
namespace {

using ::testing::ElementsAre;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

class KeywordListWindow : public FormFixture {
 protected:
  QPushButton* ListButton() { return Form().findChild<QPushButton*>("btnList"); }
  QCheckBox* IgnoreCaseBox() { return Form().findChild<QCheckBox*>("chkIgnoreCase"); }

  // Clicks the list button and runs `use` on the editor once it is up; `use` closes it.
  void UseEditor(const std::function<void(QDialog&)>& use) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no list editor is up";
      ASSERT_EQ(dialog->objectName(), "KeywordListDialog");
      shown = true;
      use(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    QTest::mouseClick(ListButton(), Qt::LeftButton);
    EXPECT_TRUE(shown);
  }

  static QPlainTextEdit* ListOf(QDialog& editor) {
    return editor.findChild<QPlainTextEdit*>("edtList");
  }
  static QString CountOf(QDialog& editor) { return editor.findChild<QLabel*>("lblCount")->text(); }
  static void Press(QDialog& editor, const char* name) {
    QTest::mouseClick(editor.findChild<QPushButton*>(name), Qt::LeftButton);
  }
  static void Confirm(QDialog& editor) {
    auto* buttons = editor.findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
};

// A column copied from Excel (CR LF, blanks around a name, a blank line at the end) pasted into
// the editor is counted there and on the list button, and searched with the field left blank.
// Cleared and then cancelled, the list stays.
TEST_F(KeywordListWindow, AnExcelColumnPastedIntoTheEditorIsCountedAndSearched) {
  const std::string a = WriteInput("a.csv", "1,王秀英\r\n2,李四\r\n3,张三\r\n4,赵六\r\n");
  Choose({QString::fromStdString(a)});
  EXPECT_EQ(ListButton()->text(), Utf8("列表…"));
  QApplication::clipboard()->setText(Utf8("王秀英\r\n李四 \r\n\t张三\r\n王秀英\r\n\r\n"));
  UseEditor([&](QDialog& editor) {
    EXPECT_EQ(CountOf(editor), Utf8("共 0 个关键字"));
    ListOf(editor)->paste();
    EXPECT_EQ(CountOf(editor), Utf8("共 3 个关键字"));
    Confirm(editor);
  });
  EXPECT_EQ(ListButton()->text(), Utf8("列表(3)"));

  UseEditor([&](QDialog& editor) {
    EXPECT_EQ(CountOf(editor), Utf8("共 3 个关键字")) << "the list as confirmed";
    Press(editor, "btnClear");
    EXPECT_EQ(CountOf(editor), Utf8("共 0 个关键字"));
    editor.reject();
  });
  EXPECT_EQ(ListButton()->text(), Utf8("列表(3)"));

  KeywordEdit()->insert(Utf8("赵六"));  // keys reach a field as Latin letters only in a test
  EXPECT_EQ(ListButton()->text(), Utf8("列表(4)")) << "the field's keyword is searched too";
  ClickSearch();
  EXPECT_TRUE(messages.empty());
  EXPECT_THAT(ResultContents(), ElementsAre("1,王秀英\r\n2,李四\r\n3,张三\r\n4,赵六\r\n"));
  EXPECT_THAT(RunLog(), ::testing::Contains("关键字列表：共 4 个关键字。"));
}

// The list button names the keywords searched in its tooltip, the first five and then how many
// there are; 清空列表 in the editor, confirmed, drops the list, and the button is itself again.
TEST_F(KeywordListWindow, TheListButtonNamesTheListUntilTheEditorClearsIt) {
  const QString own = Utf8(WindowTexts::kListTooltip);
  EXPECT_EQ(ListButton()->toolTip(), own);
  UseEditor([&](QDialog& editor) {
    ListOf(editor)->setPlainText(Utf8("张三\n李四\n王五\n赵六\n钱七\n孙八\n周九"));
    Confirm(editor);
  });
  EXPECT_EQ(ListButton()->text(), Utf8("列表(7)"));
  EXPECT_EQ(ListButton()->toolTip(),
            Utf8("搜索的关键字：张三、李四、王五、赵六、钱七 等 7 个\n") + own);

  UseEditor([&](QDialog& editor) {
    auto* clear = editor.findChild<QPushButton*>("btnClear");
    EXPECT_EQ(clear->text(), Utf8("清空列表"));
    Press(editor, "btnClear");
    EXPECT_EQ(CountOf(editor), Utf8("共 0 个关键字"));
    Confirm(editor);
  });
  EXPECT_EQ(ListButton()->text(), Utf8("列表…"));
  EXPECT_EQ(ListButton()->toolTip(), own);
}

struct FileCase {
  const char* name;
  std::string file;
  std::string bytes;
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

// The legacy code page of a Chinese desktop, whatever the machine running the tests uses.
class KeywordFile : public KeywordListWindow, public ::testing::WithParamInterface<FileCase> {
 private:
  GbkCodePage gbk_;
};

// A keyword file in each encoding such files come in, loaded into the editor: its first column.
TEST_P(KeywordFile, IsLoadedIntoTheEditorAndSearched) {
  const FileCase& c = GetParam();
  const std::string list = WriteInput(c.file, c.bytes);
  const std::string a = WriteInput("a.csv", "1,王秀英\r\n2,李四\r\n3,张三\r\n");
  seams.chooseKeywordFile = [&](QWidget*) { return std::optional<std::string>(list); };
  Choose({QString::fromStdString(a)});
  UseEditor([&](QDialog& editor) {
    Press(editor, "btnLoad");
    EXPECT_EQ(ListOf(editor)->toPlainText(), Utf8("王秀英\n李四\n"));
    EXPECT_EQ(CountOf(editor), Utf8("共 2 个关键字"));
    Confirm(editor);
  });
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ListButton()->text(), Utf8("列表(2)"));
  ClickSearch();
  EXPECT_THAT(ResultContents(), ElementsAre("1,王秀英\r\n2,李四\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeywordFile,
    ::testing::Values(FileCase{"UnicodeTextFromExcel", "名单.txt",
                               "\xFF\xFE" + Utf16::Encode(u"王秀英\t1\r\n李四\t2\r\n",
                                                          ByteOrder::kLittleEndian)},
                      FileCase{"Utf8FromNotepad", "名单.txt", "\xEF\xBB\xBF王秀英\r\n李四"},
                      // 姓名,序号 above the names: a CSV's first row is its columns' titles.
                      FileCase{"GbkCsvFromExcel", "名单.csv",
                               "\xD0\xD5\xC3\xFB,\xD0\xF2\xBA\xC5\r\n"
                               "\"\xCD\xF5\xD0\xE3\xD3\xA2\",1\r\n\xC0\xEE\xCB\xC4,2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list kept in a workbook XlsxWriter wrote: its first sheet's first column, the title row
// skipped and named on the check box; ticking the box reads the file again with the row.
TEST_F(KeywordListWindow, AWorkbookListsTitleRowIsSkippedUnlessTheBoxKeepsIt) {
  const std::string list =
      WriteInput("客户.xlsx", TempFolder::ReadFile(LUMVEX_WORKBOOK_DATA "/xlsxwriter.xlsx"));
  seams.chooseKeywordFile = [&](QWidget*) { return std::optional<std::string>(list); };
  UseEditor([&](QDialog& editor) {
    auto* keep = editor.findChild<QCheckBox*>("chkKeepHeader");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->text(), Utf8("保留第一行（标题行）"));
    Press(editor, "btnLoad");
    EXPECT_EQ(ListOf(editor)->toPlainText(), Utf8("张三\n李四\n王五\n"));
    EXPECT_EQ(keep->text(), Utf8("保留第一行“姓名”（标题行）"));
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(4, keep->height() / 2));
    EXPECT_EQ(ListOf(editor)->toPlainText(), Utf8("姓名\n张三\n李四\n王五\n"));
    EXPECT_EQ(CountOf(editor), Utf8("共 4 个关键字"));
    Confirm(editor);
  });
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ListButton()->text(), Utf8("列表(4)"));
}

// The letter-case box: off at the start, the search exact; ticked, A-Z and a-z match either
// case. During a run the list button and the box are out of use, as the field is.
TEST_F(KeywordListWindow, TheLetterCaseBoxFoldsAsciiLetters) {
  const std::string a = WriteInput("o.csv", "1,DD2024-001\r\n2,dd2024-002\r\n");
  Choose({QString::fromStdString(a)});
  EXPECT_FALSE(IgnoreCaseBox()->isChecked());
  EXPECT_EQ(IgnoreCaseBox()->text(), Utf8("忽略大小写"));
  TypeKeyword("dd2024");
  ClickSearch();
  EXPECT_THAT(ResultContents(), ElementsAre("2,dd2024-002\r\n"));
  // The next run, in the same second or not, then writes a file of its own.
  QDir(QString::fromStdString(ResultFolder())).removeRecursively();
  QTest::mouseClick(IgnoreCaseBox(), Qt::LeftButton, {}, QPoint(5, IgnoreCaseBox()->height() / 2));
  EXPECT_TRUE(IgnoreCaseBox()->isChecked());
  std::vector<bool> usable;
  platform.onRead = [&](const std::string&) {
    usable = {ListButton()->isEnabled(), IgnoreCaseBox()->isEnabled()};
  };
  ClickSearch();
  EXPECT_THAT(ResultContents(), ElementsAre("1,DD2024-001\r\n2,dd2024-002\r\n"));
  EXPECT_THAT(usable, ElementsAre(false, false));
  EXPECT_TRUE(ListButton()->isEnabled());
  EXPECT_TRUE(IgnoreCaseBox()->isEnabled());
}

// After a list search the log's menu copies every keyword that found nothing, one a line, also
// beyond the twenty the log names.
TEST_F(KeywordListWindow, TheLogMenuCopiesTheKeywordsThatFoundNothing) {
  const QString copy = Utf8(WindowTexts::kCopyUnmatchedText);
  EXPECT_THAT(UseLogMenu(), ::testing::Contains(::testing::Pair(copy.toStdString(), false)));
  const std::string a = WriteInput("a.csv", "1,王秀英\r\n");
  Choose({QString::fromStdString(a)});
  QString list = Utf8("王秀英\n");
  QString absent;
  for (int i = 101; i <= 125; ++i) {
    list += Utf8("无名") + QString::number(i) + '\n';
    absent += Utf8("无名") + QString::number(i) + '\n';
  }
  UseEditor([&](QDialog& editor) {
    ListOf(editor)->setPlainText(list);
    Confirm(editor);
  });
  ClickSearch();
  EXPECT_THAT(RunLog(), ::testing::Contains(::testing::StartsWith(
                            "列表中的 26 个关键字有 25 个没有搜索到结果：无名101、")));

  QApplication::clipboard()->clear();
  EXPECT_THAT(UseLogMenu(copy), ::testing::Contains(::testing::Pair(copy.toStdString(), true)));
  EXPECT_EQ(QApplication::clipboard()->text(), absent);
}

}  // namespace
}  // namespace lumvex
