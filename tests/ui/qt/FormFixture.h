#pragma once
// FormFixture: a real TForm1 on Qt's offscreen platform, with its results redirected into a
// temporary folder, its dialogs recorded instead of shown, and helpers to drive it as a user
// would (choose files, type, click) and to read back what it did.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QStyleHints>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/qt/RecordingPlatform.h"
#include "ui/qt/TForm1.h"

class QPushButton;
class QComboBox;
class QLineEdit;

namespace lumvex {

// What the user can see of the controls that a run switches.
struct ControlState {
  bool selectEnabled;
  bool keywordEnabled;
  bool searchEnabled;
  QString searchCaption;
  bool progressVisible;
  bool encodingEnabled;

  bool operator==(const ControlState&) const = default;
};
void PrintTo(const ControlState& state, std::ostream* os);

extern const ControlState kIdle;
extern const ControlState kRunning;
extern const ControlState kStopping;

class FormFixture : public ::testing::Test {
 protected:
  FormFixture();
  ~FormFixture() override;

  // The seams the window gets; a test may change them before the first call of Form().
  FormSeams seams;
  RecordingPlatform platform;
  std::vector<QString> messages;  // plain message boxes, in order
  std::vector<QString> errors;    // error boxes, in order
  std::vector<ControlState> statesAtError;
  std::optional<QStringList> nextChoice;   // what the file chooser answers (nothing: cancelled)
  std::vector<std::string> shownInFolder;  // the files shown in the file manager

  // The window, created and shown on first use.
  TForm1& Form();
  QPushButton* SelectButton();
  QPushButton* SearchButton();
  QLineEdit* KeywordEdit();
  QComboBox* EncodingChoice();
  ControlState State();

  // Writes an input file into the temporary folder and answers its full path (`name` is bytes,
  // any bytes but "/").
  std::string WriteInput(const std::string& name, const std::string& bytes);
  // Clicks the file button while the chooser answers `paths`.
  void Choose(const QStringList& paths);
  // Enters `text` into the keyword field as the user would (typing, or pasting tabs).
  void TypeKeyword(const QString& text);
  void ClickSearch();
  // Posts a real mouse click on the Search button, to be handled by the next event processing.
  void PostSearchClick();
  // Opens the log's context menu and answers its entries (text, whether it can be chosen);
  // chooses the one named `choose`, if any.
  std::vector<std::pair<std::string, bool>> UseLogMenu(const QString& choose = {});

  const std::string& AppPath() const { return appPath_; }
  std::string ResultFolder() const { return appPath_ + "搜索结果/"; }
  // The INI file that keeps the window's settings, in the temporary folder (never the user's).
  QString SettingsFile() const { return dir_.path() + "/settings.ini"; }
  // Closes the window and opens a new one with the same seams, as a restart of the program.
  void Restart();
  // The result files of the runs so far: their contents, in name order.
  std::vector<std::string> ResultContents() const;
  // The log lines written since the window opened, without their time prefixes.
  std::vector<std::string> RunLog();

 private:
  int savedDoubleClickMs_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  QTemporaryDir dir_;
  std::string appPath_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace lumvex
