#pragma once
// TForm1: the program's only window on Qt. The user chooses files, types a keyword and clicks
// Search; the same button, relabelled Stop, interrupts the run. What the window does lives in
// MainWindowLogic; this class owns the Qt controls and shows what the logic tells it.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/run/ActivityLog.h"
#include "engine/run/Platform.h"
#include "ui/MainWindowLogic.h"
#include "ui/WindowLayout.h"
#include "ui/WindowView.h"
#include "ui/qt/FormSeams.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumvex {

class LogView;
class UserSettings;

class TForm1 : public QWidget, private WindowView {
 public:
  explicit TForm1(FormSeams seams = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate();
  void btnSelectClick();
  void btnSearchClick();
  void Search();

  const std::string& GetAppPath() const { return logic_->AppPath(); }
  const ActivityLog& Log() const { return logic_->Log(); }
  std::vector<std::string> Selection() const { return logic_->Selection(); }
  // Chooses the given files (or the searchable files of given folders), as a drop does: files
  // named on the command line, as the system names them. False, selection kept, during a run or
  // when none is left.
  bool TakeFiles(const std::vector<std::string>& paths);
  void AddLogLine(const std::string& message) { logic_->AddLogLine(message); }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // WindowView
  std::u16string KeywordText() const override;
  void SetKeywordText(const std::u16string& text) override;
  bool IgnoreCaseChecked() const override;
  bool WholeCellChecked() const override;
  void SetWholeCellChecked(bool checked) override;
  bool WithSourceChecked() const override;
  void SetWithSourceChecked(bool checked) override;
  bool HeaderChecked() const override;
  void SetHeaderChecked(bool checked) override;
  void SetSelectEnabled(bool enabled) override;
  void SetKeywordEnabled(bool enabled) override;
  void SetSearchEnabled(bool enabled) override;
  void SetSearchCaption(const std::string& caption) override;
  void SetSelectTooltip(const std::string& text) override;
  void SetListCaption(const std::string& caption) override;
  void SetListTooltip(const std::string& text) override;
  WindowPlace Place() const override;
  std::vector<LayoutRect> ScreenAreas() const override;
  void MoveTo(const WindowPlace& place) override;
  void FocusKeyword() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  std::optional<std::vector<std::string>> ChooseFiles() override;
  std::optional<std::u16string> EditKeywordList(const std::u16string& list,
                                                const KeywordListEditor& editor) override;
  void CopyLines(const std::vector<std::string>& lines) override;
  void PumpEvents() override;
  void SetProgressVisible(bool visible) override;
  void SetProgress(int permille) override;
  void ClearLog() override;
  void AppendLogLines(const std::vector<std::string>& lines) override;
  void CloseWindow() override;
  int DoubleClickMilliseconds() const override;
  void ShowResultEncodings(const std::vector<std::string>& entries, int chosen) override;
  void SetResultEncodingEnabled(bool enabled) override;
  void ShowResultFormats(const std::vector<std::string>& entries, int chosen) override;
  void SetResultFormatEnabled(bool enabled) override;

  void AddResultEntries(QMenu& menu);
  bool TakeDragAsCopy(QDropEvent* event);
  void CreateComponents();
  void ShowBanner();
  void LayOut(int width, int height);
  void CentreOnScreen();
  void KeepNormalPlace();

  // Components, in the order they are stacked from bottom to top (the layout's order).
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QProgressBar* progressBar_ = nullptr;
  LogView* Memo1 = nullptr;
  QPushButton* btnSelect = nullptr;
  QLineEdit* edtKeyword = nullptr;
  QPushButton* btnList = nullptr;
  QCheckBox* chkIgnoreCase = nullptr;
  QPushButton* btnSearch = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cboEncoding = nullptr;
  QCheckBox* chkWholeCell = nullptr;
  QCheckBox* chkWithSource = nullptr;
  QCheckBox* chkHeader = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cboFormat = nullptr;
  // Each control of the layout's table and its row.
  std::vector<std::pair<QWidget*, const WindowPart*>> placed_;
  // Where the window stands when neither maximised nor minimised: what is kept for next time.
  LayoutRect normalPlace_;
  // The file-open chooser.
  std::function<std::optional<std::vector<std::string>>(QWidget*)> OpenDialog1;

  FormSeams seams_;
  std::unique_ptr<Platform> ownedPlatform_;
  std::unique_ptr<UserSettings> settings_;
  std::unique_ptr<MainWindowLogic> logic_;
};

}  // namespace lumvex
