// The window's layout at 96 dpi and how it follows a resize; the log pane's behaviour.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <string_view>

#include "tests/ui/qt/FormFixture.h"
#include "ui/WindowLayout.h"

namespace lumvex {
namespace {

using Layout = FormFixture;

TEST_F(Layout, ComponentsFollowTheWindowSize) {
  struct Place {
    const char* name;
    QRect atStart;      // client area 386 x 291
    QRect afterResize;  // client area 500 x 400
  };
  const Place places[] = {
      {"Label2", {0, 0, 386, 38}, {0, 0, 500, 38}},
      {"Image1", {0, 0, 185, 38}, {0, 0, 185, 38}},
      {"Label1", {7, 78, 36, 19}, {7, 78, 36, 19}},
      {"btnSelect", {49, 44, 144, 25}, {49, 44, 144, 25}},
      {"edtKeyword", {49, 78, 90, 21}, {49, 78, 204, 21}},
      {"btnList", {143, 76, 76, 25}, {257, 76, 76, 25}},
      {"chkIgnoreCase", {223, 80, 77, 17}, {337, 80, 77, 17}},
      {"btnSearch", {303, 76, 75, 25}, {417, 76, 75, 25}},
      {"Memo1", {0, 156, 386, 135}, {0, 156, 500, 244}},
      {"progressBar", {195, 27, 183, 5}, {195, 27, 297, 5}},
      {"Label3", {203, 47, 48, 19}, {317, 47, 48, 19}},
      {"cboEncoding", {255, 46, 123, 21}, {369, 46, 123, 21}},
      {"chkWholeCell", {49, 110, 112, 17}, {49, 110, 112, 17}},
      {"Label4", {203, 109, 48, 19}, {317, 109, 48, 19}},
      {"cboFormat", {255, 108, 123, 21}, {369, 108, 123, 21}},
      {"chkWithSource", {49, 133, 80, 17}, {49, 133, 80, 17}},
      {"chkHeader", {133, 133, 80, 17}, {133, 133, 80, 17}},
  };
  // Every row of the layout's table is a control of the window, and each has its place here.
  const auto placeOf = [&](std::string_view name) -> const Place* {
    for (const Place& p : places) {
      if (p.name == name) return &p;
    }
    return nullptr;
  };
  const auto geometryOf = [&](std::string_view name) {
    const auto* widget = Form().findChild<QWidget*>(QString::fromUtf8(name));
    return widget != nullptr ? widget->geometry() : QRect();
  };
  EXPECT_EQ(Form().size(), QSize(386, 291));
  for (const WindowPart& part : WindowLayout::Parts()) {
    const Place* p = placeOf(part.name);
    ASSERT_NE(p, nullptr) << part.name << " has no expected place";
    EXPECT_EQ(geometryOf(part.name), p->atStart) << part.name;
  }
  Form().resize(500, 400);
  for (const Place& p : places) {
    EXPECT_EQ(geometryOf(p.name), p.afterResize) << p.name;
  }
}

TEST_F(Layout, CannotBeMadeSmallerThanItsDesignedSize) {
  EXPECT_EQ(Form().minimumSize(), QSize(386, 291));
  Form().resize(300, 200);
  EXPECT_EQ(Form().size(), QSize(386, 291));
  Form().resize(390, 150);
  EXPECT_EQ(Form().size(), QSize(390, 291));
  EXPECT_EQ(Form().findChild<QWidget*>("Memo1")->geometry(), QRect(0, 156, 390, 135));
}

TEST_F(Layout, TextsStackingAndTabOrder) {
  EXPECT_EQ(Form().windowTitle(), "Lumvex V1.0");
  // The version where the window shows it, the banner's tooltip, as the title does.
  EXPECT_EQ(Form().findChild<QLabel*>("Image1")->toolTip(), QString::fromUtf8("Lumvex 版本 1.0"));
  EXPECT_FALSE(Form().windowIcon().isNull()) << "the icon is embedded in the program";
  EXPECT_EQ(SelectButton()->text(), QString::fromUtf8("选择要搜索的文件.."));
  EXPECT_EQ(SearchButton()->text(), QString::fromUtf8("搜索"));
  EXPECT_EQ(Form().findChild<QLabel*>("Label1")->text(), QString::fromUtf8("关键字"));
  EXPECT_EQ(Form().findChild<QLabel*>("Label3")->text(), QString::fromUtf8("结果编码"));
  EXPECT_TRUE(KeywordEdit()->text().isEmpty());
  EXPECT_EQ(Form().findChild<QLabel*>("Label2")->palette().color(QPalette::Window),
            QColor(33, 89, 201));

  // The logo lies over the strip's left end; the strip shows to its right.
  EXPECT_EQ(Form().childAt(20, 20), Form().findChild<QWidget*>("Image1"));
  EXPECT_EQ(Form().childAt(300, 20), Form().findChild<QWidget*>("Label2"));

  EXPECT_EQ(Form().findChild<QPushButton*>("btnList")->text(), QString::fromUtf8("列表…"));
  EXPECT_EQ(Form().findChild<QAbstractButton*>("chkIgnoreCase")->text(),
            QString::fromUtf8("忽略大小写"));
  // Each control the layout's table gives a caption shows it.
  for (const WindowPart& part : WindowLayout::Parts()) {
    if (part.caption == nullptr) continue;
    auto* widget = Form().findChild<QWidget*>(QString::fromUtf8(part.name));
    auto* button = qobject_cast<QAbstractButton*>(widget);
    auto* label = qobject_cast<QLabel*>(widget);
    ASSERT_TRUE(button != nullptr || label != nullptr) << part.name << " shows no text";
    EXPECT_EQ(button != nullptr ? button->text() : label->text(), QString::fromUtf8(part.caption))
        << part.name;
  }

  // Tab goes round the controls and never into the log.
  std::vector<QString> order{SelectButton()->objectName()};
  for (QWidget* w = SelectButton()->nextInFocusChain(); w != SelectButton();
       w = w->nextInFocusChain()) {
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w->objectName());
  }
  EXPECT_THAT(order, ::testing::ElementsAre("btnSelect", "edtKeyword", "btnList", "chkIgnoreCase",
                                            "btnSearch", "cboEncoding", "chkWholeCell", "cboFormat",
                                            "chkWithSource", "chkHeader"));
}

TEST_F(Layout, LogPaneMirrorsTheLogAndShowsTheNewestLine) {
  auto* memo = Form().findChild<QPlainTextEdit*>("Memo1");
  EXPECT_EQ(memo->toPlainText(),
            QString::fromUtf8("\n程序可一次从多个文本文件中搜索含有关键字的行。"
                              "\n\n若搜索结果不为空，则保存并打开之。"));
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // Through the 500-line rule: the pane always holds exactly the log's lines.
  const auto text = [&] {
    QStringList lines;
    for (const std::string& line : Form().Log().Lines()) lines << QString::fromStdString(line);
    return lines.join('\n');
  };
  for (int i = 1; i <= 520; ++i) {
    Form().AddLogLine("line " + std::to_string(i));
    if (i == 1 || i == 497 || i == 498 || i == 520) {
      ASSERT_EQ(memo->toPlainText(), text()) << "after line " << i;
      EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
    }
  }
  EXPECT_EQ(Form().Log().Lines().size(), 23u) << "cleared before line 498";
}

// During a run the pane takes the log's lines in batches; through the 500-line rule (cleared in
// the middle of a batch) it still ends holding exactly the log's lines.
TEST_F(Layout, LogPaneAfterARunOfManyFilesHoldsTheLogsLines) {
  QStringList files;
  for (int i = 0; i < 300; ++i) {
    // Appended rather than added: GCC 12 at -O3 misreads "literal" + std::string as overlapping
    // copies (-Wrestrict).
    const std::string number = std::to_string(i);
    std::string name = "f";
    std::string line = "key ";
    name.append(number).append(".txt");
    line.append(number).append("\r\n");
    files << QString::fromStdString(WriteInput(name, line));
  }
  Choose(files);
  TypeKeyword("key");
  ClickSearch();

  auto* memo = Form().findChild<QPlainTextEdit*>("Memo1");
  QStringList lines;
  for (const std::string& line : Form().Log().Lines()) lines << QString::fromStdString(line);
  EXPECT_LT(lines.size(), 300) << "the log was cleared during the run";
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[lines.size() - 2].endsWith(QString::fromUtf8("共搜索到 300 个结果。")));
  EXPECT_TRUE(lines.last().contains(QString::fromUtf8("结果文件：")));
  EXPECT_EQ(memo->toPlainText(), lines.join('\n'));
  EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
}

}  // namespace
}  // namespace lumvex
