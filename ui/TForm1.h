#pragma once
// TForm1: the program's only window. The user chooses files, types a keyword and clicks Search;
// the same button, relabelled Stop, interrupts the run. The window is the search run's host:
// it hands the run the keyword and the selection, lets it switch the controls and process
// events, and shows its log in the log pane.

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ActivityLog.h"
#include "engine/CodePage.h"
#include "engine/Platform.h"
#include "engine/RunHost.h"
#include "ui/FormSeams.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumvex {

class LogView;

// True while a run may go on: set by the Search click just before the run, cleared by a Stop
// click (which runs nested inside the run's event processing), read by the run.
extern bool Searching;

class TForm1 : public QWidget, public RunHost {
 public:
  explicit TForm1(FormSeams seams = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate();
  void btnSelectClick();
  void btnSearchClick();
  void Search();

  const std::string& GetAppPath() const { return AppPath; }
  const ActivityLog& Log() const { return log_; }

  // RunHost
  std::u16string KeywordText() const override;
  std::vector<std::string> Selection() const override { return SelectionList; }
  void SetSelectEnabled(bool enabled) override;
  void SetKeywordEnabled(bool enabled) override;
  void SetSearchEnabled(bool enabled) override;
  void SetSearchCaption(const std::string& caption) override;
  void PumpEvents() override;
  bool Searching() const override;
  void AddLogLine(const std::string& message) override;
  void OpenResult(const std::string& path) override;
  void ShowProgress(std::int64_t scanned, std::int64_t total) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  void ShowBanner();
  void LayOut(int width, int height);
  void CentreOnScreen();
  bool Idle() const;
  void ReplaceSelection(const QStringList& paths);
  void RestoreIdle();
  void ShowFailure(const char* message);
  const CodePage& LegacyCodePage();

  // Components, in the order they are stacked from bottom to top.
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QProgressBar* progressBar_ = nullptr;
  LogView* Memo1 = nullptr;
  QPushButton* btnSelect = nullptr;
  QLineEdit* edtKeyword = nullptr;
  QPushButton* btnSearch = nullptr;
  // The file-open chooser.
  std::function<std::optional<QStringList>(QWidget*)> OpenDialog1;

  FormSeams seams_;
  std::unique_ptr<Platform> ownedPlatform_;
  Platform* platform_ = nullptr;
  ActivityLog log_;
  std::string AppPath;
  std::vector<std::string> SelectionList;
  std::optional<CodePage> legacy_;
  QElapsedTimer progressShown_;
  bool closeRequested_ = false;
};

}  // namespace lumvex
