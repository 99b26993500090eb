// The real dialogs behind the window's seams, opened for real and inspected while they wait
// for the user; the test then answers them as the user would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "ui/qt/StandardDialogs.h"

namespace lumvex {
namespace {

// Runs `inspect` on the modal dialog once it is up; the dialog must be closed by `inspect`.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> inspect) {
  // Must be called before the dialog is opened, because opening it blocks the caller. The timer of
  // zero then fires inside the dialog's own event loop, when it is already the active modal
  // widget.
  QTimer::singleShot(0, [inspect] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no dialog of the expected kind is up";
    inspect(dialog);
  });
}

struct BoxCase {
  const char* name;
  // The function that opens the box. It returns only after the box has been answered.
  void (*show)(QWidget*, const QString&);
  QMessageBox::Icon icon;
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, TitledLumvexWithOneOkButton) {
  // Set by the callback and checked after the box has closed, so a box that never appeared cannot
  // pass unnoticed. Capturing it by reference works because show() blocks until then.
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

TEST(FileChooser, OffersTheFourFiltersAndSeveralFiles) {
  WhenShown<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_THAT(
        dialog->nameFilters(),
        ::testing::ElementsAre("txt;csv (*.txt *.csv)", "csv (*.csv)", "txt (*.txt)", "* (*)"));
    EXPECT_EQ(dialog->selectedNameFilter(), "txt;csv (*.txt *.csv)");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->reject();
  });
  EXPECT_EQ(ChooseFilesToSearch(nullptr), std::nullopt) << "cancelled means nothing chosen";
}

TEST(FileChooser, AnswersTheChosenFiles) {
  WhenShown<QFileDialog>([](QFileDialog* dialog) {
    dialog->setDirectory("/etc");
    dialog->selectNameFilter("* (*)");
    // Several names in quotes are how the file name field takes more than one file. They are
    // relative to the directory set above, and the filter for everything is chosen because neither
    // name ends in txt or csv.
    dialog->selectFile("\"hostname\" \"passwd\"");
    // accept() is protected in QFileDialog but public in QDialog. As it is virtual, the call
    // through the base class still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_THAT(ChooseFilesToSearch(nullptr),
              ::testing::Optional(::testing::ElementsAre("/etc/hostname", "/etc/passwd")));
}

}  // namespace
}  // namespace lumvex
