// The real dialogs behind the window's seams, opened for real and inspected while they wait
// for the user; the test then answers them as the user would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/LogView.h"
#include "ui/qt/StandardDialogs.h"

namespace lumvex {
namespace {

// Runs `inspect` on the modal dialog once it is up; the dialog must be closed by `inspect`.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> inspect) {
  QTimer::singleShot(0, [inspect] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no dialog of the expected kind is up";
    inspect(dialog);
  });
}

struct BoxCase {
  const char* name;
  void (*show)(QWidget*, const QString&);
  QMessageBox::Icon icon;
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, TitledLumvexWithOneOkButton) {
  bool inspected = false;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), "Lumvex");
    EXPECT_EQ(box->text(), QString::fromUtf8("请选择文件！"));
    EXPECT_EQ(box->icon(), GetParam().icon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    inspected = true;
    box->button(QMessageBox::Ok)->click();
  });
  GetParam().show(nullptr, QString::fromUtf8("请选择文件！"));
  EXPECT_TRUE(inspected);
}

INSTANTIATE_TEST_SUITE_P(Table, MessageBoxes,
                         ::testing::Values(BoxCase{"Plain", ShowPlainMessage, QMessageBox::NoIcon},
                                           BoxCase{"Error", ShowErrorMessage,
                                                   QMessageBox::Critical}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first filter offers every kind of file the search reads: a .tsv is cut into records too,
// and a workbook's rows are records.
TEST(FileChooser, OffersTheFourFiltersAndSeveralFiles) {
  WhenShown<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_THAT(dialog->nameFilters(),
                ::testing::ElementsAre("txt;csv;tsv;xlsx;xlsm (*.txt *.csv *.tsv *.xlsx *.xlsm)",
                                       "csv (*.csv)", "txt (*.txt)", "* (*)"));
    EXPECT_EQ(dialog->selectedNameFilter(),
              "txt;csv;tsv;xlsx;xlsm (*.txt *.csv *.tsv *.xlsx *.xlsm)");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->reject();
  });
  EXPECT_EQ(ChooseFilesToSearch(nullptr), std::nullopt) << "cancelled means nothing chosen";
}

// Qt's own texts are Chinese like the window's (the test program loads the translations as the
// program does): the chooser's buttons and labels, the OK button of the boxes, the log's menu.
TEST(ChineseTexts, ChooserBoxesAndLogMenu) {
  const auto texts = [](const QWidget* parent) {
    std::vector<std::string> all;
    for (const QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
      if (button->isVisible()) all.push_back(button->text().toStdString());
    }
    for (const QLabel* label : parent->findChildren<QLabel*>()) {
      if (label->isVisible()) all.push_back(label->text().toStdString());
    }
    return all;
  };
  std::vector<std::string> chooser;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    chooser = texts(dialog);
    dialog->reject();
  });
  ChooseFilesToSearch(nullptr);
  EXPECT_THAT(chooser, ::testing::IsSupersetOf({"打开(&O)", "取消"}));
  EXPECT_THAT(chooser, ::testing::Contains(::testing::StartsWith("文件名")));

  QString ok;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    ok = box->button(QMessageBox::Ok)->text();
    box->button(QMessageBox::Ok)->click();
  });
  ShowErrorMessage(nullptr, "x");
  EXPECT_EQ(ok, QString::fromUtf8("确定"));

  LogView log;
  log.AppendLines({"a line"});
  const std::unique_ptr<QMenu> menu(log.createStandardContextMenu());
  std::vector<std::string> items;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) items.push_back(action->text().toStdString());
  }
  EXPECT_THAT(items, ::testing::IsSupersetOf(
                         {::testing::StartsWith("复制(&C)"), ::testing::StartsWith("全选")}));
}

TEST(FileChooser, AnswersTheChosenFiles) {
  WhenShown<QFileDialog>([](QFileDialog* dialog) {
    dialog->setDirectory("/etc");
    dialog->selectNameFilter("* (*)");
    dialog->selectFile("\"hostname\" \"passwd\"");
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_THAT(ChooseFilesToSearch(nullptr),
              ::testing::Optional(::testing::ElementsAre("/etc/hostname", "/etc/passwd")));
}

}  // namespace
}  // namespace lumvex
