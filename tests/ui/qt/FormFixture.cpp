/*
 * Runs the real window with its surroundings replaced: the constructor fills seams with callbacks
 * that record messages, errors and shown folders or answer the file choice from nextChoice, and
 * Form() builds the window from them on first use. Helpers that touch a widget go through Form(),
 * so seams and settings meant for the window must be in place before the first of them. Input
 * helpers send Qt events to widgets found by object name; others read back control state, the log
 * and the result files.
 */
#include "tests/ui/qt/FormFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "ui/qt/LocalPath.h"

namespace lumvex {

// The values stand in the order State() fills them: select, keyword, search, caption, progress,
// encoding.
const ControlState kIdle{true, true, true, QString::fromUtf8("搜索"), false, true};
const ControlState kRunning{false, false, true, QString::fromUtf8("停止"), true, false};
const ControlState kStopping{false, false, false, QString::fromUtf8("停止"), true, false};

// GoogleTest finds this by argument-dependent lookup and uses it to print a state in failure
// messages.
void PrintTo(const ControlState& s, std::ostream* os) {
  *os << "{select " << s.selectEnabled << ", keyword " << s.keywordEnabled << ", search "
      << s.searchEnabled << " \"" << s.searchCaption.toStdString() << "\", progress "
      << s.progressVisible << ", encoding " << s.encodingEnabled << "}";
}

namespace {

constexpr std::size_t kHelpLines = 4;
// A line's stamp is taken to be as long as this pattern, 12 characters: "[09:05:07]: done" is cut
// to "done".
constexpr std::size_t kPrefixLength = std::char_traits<char>::length("[hh:nn:ss]: ");

}  // namespace

FormFixture::FormFixture() {
  EXPECT_TRUE(dir_.isValid());
  appPath_ = QFile::encodeName(dir_.path()).toStdString() + "/app/";
  seams.platform = &platform;
  seams.appPath = appPath_;
  seams.settingsFile = SettingsFile();
  // This user chose each line's own bytes, so that the runs here write and log exactly what the
  // scan hands over; the default, auto, is looked at on its own.
  QSettings(SettingsFile(), QSettings::IniFormat).setValue("ResultEncoding", "original");
  seams.showMessage = [this](QWidget*, const QString& text) { messages.push_back(text); };
  seams.showError = [this](QWidget*, const QString& text) {
    errors.push_back(text);
    // Taken inside the callback, because the controls may have changed again by the time the test
    // looks.
    statesAtError.push_back(State());
  };
  seams.chooseFiles = [this](QWidget*) -> std::optional<std::vector<std::string>> {
    // No choice set gives nullopt, which differs from an empty list of files. The choice is not
    // cleared, so a later request gets the same answer.
    if (!nextChoice) return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : *nextChoice) paths.push_back(LocalPath::FromText(path));
    return paths;
  };
  seams.showInFolder = [this](const std::string& path) { shownInFolder.push_back(path); };
  // A click on 停止 posted during a run counts as a later click, not as the second half of a
  // double-click on 搜索; a test about double-clicks sets the time it needs.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
}

// The window goes first, while the platform and the lists its callbacks write to still exist. The
// double-click interval belongs to the whole application, so it is put back for later tests.
FormFixture::~FormFixture() {
  form_.reset();
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(savedDoubleClickMs_);
}

TForm1& FormFixture::Form() {
  if (!form_) {
    form_ = std::make_unique<TForm1>(seams);
    form_->show();
  }
  return *form_;
}

QPushButton* FormFixture::SelectButton() { return Form().findChild<QPushButton*>("btnSelect"); }
QPushButton* FormFixture::SearchButton() { return Form().findChild<QPushButton*>("btnSearch"); }
QLineEdit* FormFixture::KeywordEdit() { return Form().findChild<QLineEdit*>("edtKeyword"); }
QComboBox* FormFixture::EncodingChoice() { return Form().findChild<QComboBox*>("cboEncoding"); }

// The old window is destroyed before the new one is built from the same seams. Widget pointers
// fetched earlier dangle after this, while recorded messages and errors stay.
void FormFixture::Restart() {
  form_.reset();
  Form();
}

ControlState FormFixture::State() {
  return {SelectButton()->isEnabled(),
          KeywordEdit()->isEnabled(),
          SearchButton()->isEnabled(),
          SearchButton()->text(),
          Form().findChild<QProgressBar*>("progressBar")->isVisible(),
          EncodingChoice()->isEnabled()};
}

std::string FormFixture::WriteInput(const std::string& name, const std::string& bytes) {
  // The name's bytes as they are: QString could not hold one that is no UTF-8.
  const std::string path = QFile::encodeName(dir_.path()).toStdString() + "/" + name;
  // Binary mode keeps "\r\n" and other bytes as given; the stream closes on return, so the caller
  // finds the file complete.
  std::ofstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void FormFixture::Choose(const QStringList& paths) {
  nextChoice = paths;
  QTest::mouseClick(SelectButton(), Qt::LeftButton);
}

void FormFixture::TypeKeyword(const QString& text) {
  // Typed Tab keys would move the focus on; a tab reaches the field by pasting.
  KeywordEdit()->clear();
  if (text.contains('\t')) {
    KeywordEdit()->insert(text);
  } else {
    QTest::keyClicks(KeywordEdit(), text);
  }
}

void FormFixture::ClickSearch() { QTest::mouseClick(SearchButton(), Qt::LeftButton); }

// Posted rather than sent: the click waits in the queue until events are next processed, which may
// be in the middle of a run. The queue owns the events and deletes them.
void FormFixture::PostSearchClick() {
  QPushButton* button = SearchButton();
  const QPointF local = QRectF(button->rect()).center();
  const QPointF global = button->mapToGlobal(local);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(
        button, new QMouseEvent(type, local, global, Qt::LeftButton, held, Qt::NoModifier));
  }
}

std::vector<std::pair<std::string, bool>> FormFixture::UseLogMenu(const QString& choose) {
  std::vector<std::pair<std::string, bool>> entries;
  // Set before the menu is opened, because the code counts on sendEvent returning only after this
  // has fired; that also keeps the locals captured by reference alive.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu is up";
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries.emplace_back(action->text().toStdString(), action->isEnabled());
      if (action->text() == choose) chosen = action;
    }
    // The menu is closed before the action runs, so the action does not start with the popup still
    // up. A text that matches no entry only lists the entries.
    menu->close();
    if (chosen != nullptr) chosen->trigger();
  });
  QWidget* log = Form().findChild<QPlainTextEdit*>("Memo1")->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), log->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(log, &event);
  return entries;
}

// Sorting by name makes the order repeatable. A folder that does not exist yields an empty list.
std::vector<std::string> FormFixture::ResultContents() const {
  std::vector<std::string> contents;
  const QDir folder(QFile::decodeName(QByteArray::fromStdString(ResultFolder())));
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    contents.push_back(file.readAll().toStdString());
  }
  return contents;
}

std::vector<std::string> FormFixture::RunLog() {
  const std::deque<std::string>& lines = Form().Log().Lines();
  std::vector<std::string> log;
  // A log with no more than the help lines gives an empty result; substr would throw on a line
  // shorter than the prefix.
  for (std::size_t i = kHelpLines; i < lines.size(); ++i)
    log.push_back(lines[i].substr(kPrefixLength));
  return log;
}

}  // namespace lumvex
