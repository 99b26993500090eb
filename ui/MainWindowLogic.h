#pragma once
// MainWindowLogic: the main window's behaviour, written once for every toolkit. It holds the
// selection, the activity log and the window's phase (idle, running, stopping), which sets the
// controls and the Search button's caption; it makes each run's request and observes the run. A
// front end owns the controls and shows what this class tells its WindowView.
//
// What a front end must do:
// - Implement WindowView over its controls and keep one MainWindowLogic for the window's life.
// - Once its controls exist, call FormCreate with the executable's folder (ending in the path
//   separator); that also fills the log pane with the help text.
// - Forward the file button to btnSelectClick, the Search button (and Enter in the keyword
//   field) to btnSearchClick, Escape to EscapePressed, and a pick in the result encoding choice
//   (placed beside the file button, right of it) to ResultEncodingChosen. The keyword field takes
//   text of any length (a keyword is never cut) and keeps the line breaks of a paste; every
//   change of its text goes to KeywordEdited.
// - Beside the keyword field, without moving it: a button captioned WindowTexts::kListCaption
//   (SetListCaption changes it) forwarded to btnListClick, and a check box
//   WindowTexts::kIgnoreCaseText, off at the start, each change forwarded to IgnoreCaseToggled.
//   SetKeywordEnabled covers both of them.
// - Below the keyword row, a check box WindowTexts::kWholeCellText whose changes go to
//   WholeCellToggled, and the result format choice (WindowTexts::kFormatLabel) whose picks go to
//   ResultFormatChosen. Below them the check boxes WindowTexts::kWithSourceText and kHeaderText,
//   whose changes go to WithSourceToggled and HeaderToggled.
// - Give the log pane a context menu with OpenResultText() and WindowTexts' kShowFolderText after
//   its own entries, enabled while HasResult(), calling OpenResultFile and ShowResultFolder, then
//   kCopyUnmatchedText, enabled while HasUnmatched(), calling CopyUnmatched.
// - On a request to close the window, close only when CloseRequested() answers true; otherwise
//   keep the window open: CloseWindow() follows once the run has cleaned up. Either way the
//   window's place is kept first (WindowView::Place), and FormCreate moves a window created at its
//   designed size and placement to the place kept last time, if any screen still shows it.
// - Accept dragged files only while AcceptsDrops(), always as a copy, and hand the dropped local
//   paths (files or folders) to TakeFiles; files named on the command line go there too.
// - In PumpEvents, handle pending events without waiting for new ones.
// - Hand over paths as the system names them (on Linux the name's bytes, whatever they are; on
//   Windows UTF-8) and texts as UTF-8.
// - Supply the operating system through Platform and WindowServices (nothing here calls it).
// - Place and caption its controls from WindowLayout's table (texts in WindowTexts), and keep the
//   window no smaller than the designed client area at the screen's density.
// - Keep to itself what only the toolkit knows: the banner picture that suits the screen's
//   density, and the standard texts of its dialogs in Chinese.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/ActivityLog.h"
#include "engine/run/Platform.h"
#include "engine/run/ResultEncoding.h"
#include "engine/run/ResultFormat.h"
#include "engine/run/RunObserver.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"
#include "engine/text/KeywordFileText.h"
#include "platform/common/SearchableFiles.h"
#include "ui/WindowTexts.h"
#include "ui/WindowView.h"

namespace lumvex {

// True while a run may go on: set by the Search click just before the run, cleared by a stop
// (which runs nested inside the run's event processing), read by the run.
extern bool Searching;

// The operating-system services the window needs beyond a run's Platform.
struct WindowServices {
  // The legacy code page's name (LUMVEX_ENCODING, else the system's); asked at each run until
  // it names a code page that opens.
  std::function<std::string()> codePageName;
  // Builds a code page by name (std::invalid_argument when unknown); unset: CodePage::Open, the
  // iconv names. Windows builds its code pages from its own conversion instead.
  std::function<CodePage(const std::string& name)> openCodePage;
  // The record files (SearchableFiles) in a folder and all its subfolders, in the order of the
  // system's file manager, and the subfolders that could not be read.
  std::function<SearchableFiles(const std::string& folder)> searchableFilesIn;
  // Shows the file in the system's file manager, selected where it can be.
  std::function<void(const std::string& path)> showInFolder;
  // A monotonic clock in milliseconds; unset: std::chrono::steady_clock.
  std::function<std::int64_t()> milliseconds;
  // The user's settings kept between runs of the program (QSettings on Linux, the registry under
  // HKEY_CURRENT_USER\Software\Lumvex on Windows): a value by name, none when there is none.
  // Unset: nothing is kept.
  std::function<std::optional<std::string>(const std::string& name)> loadSetting;
  std::function<void(const std::string& name, const std::string& value)> saveSetting;
};

class MainWindowLogic : private RunObserver, private ActivityLog::Listener {
 public:
  // The entries of the result encoding choice, in order: auto (the default: each line's own bytes
  // when every file is in the legacy code page, else UTF-8 with the mark), each line's own bytes,
  // the legacy code page (Notepad's ANSI), UTF-8 with the mark Excel reads it by.
  static constexpr ResultEncoding kResultEncodings[] = {
      ResultEncoding::kAuto, ResultEncoding::kOriginal, ResultEncoding::kLegacy,
      ResultEncoding::kUtf8Bom};
  // The setting that keeps the choice, as ResultEncodingName writes it.
  static constexpr const char* kResultEncodingSetting = "ResultEncoding";
  // The setting that keeps where the window stood when it was closed, as WindowPlace writes it.
  static constexpr const char* kWindowPlaceSetting = "WindowPlace";
  // The list button's tooltip names this many keywords, then counts them all.
  static constexpr std::size_t kTooltipKeywords = 5;
  // The entries of the result format choice, in order: text lines (.csv), a workbook (.xlsx).
  static constexpr ResultFormat kResultFormats[] = {ResultFormat::kCsv, ResultFormat::kWorkbook};
  // The settings that keep the format (as ResultFormatName writes it) and the whole-cell box
  // ("1" ticked, "0" not).
  static constexpr const char* kResultFormatSetting = "ResultFormat";
  static constexpr const char* kWholeCellSetting = "WholeCell";
  // The settings of the boxes of the result's layout, kept as the whole-cell box is.
  static constexpr const char* kWithSourceSetting = "WithSource";
  static constexpr const char* kHeaderSetting = "Header";
  // The log pane and the progress bar are brought up to date at most this often during a run.
  static constexpr std::int64_t kRefreshMs = 100;

  MainWindowLogic(WindowView& view, Platform& platform, WindowServices services);
  ~MainWindowLogic() override;
  MainWindowLogic(const MainWindowLogic&) = delete;
  MainWindowLogic& operator=(const MainWindowLogic&) = delete;

  // Remembers the executable's folder (results go below it), shows the log's help text and the
  // result encoding chosen last time, and moves the window to where it was closed last time.
  void FormCreate(std::string appPath);
  // Opens the chooser; a confirmed choice replaces the selection, a cancelled one keeps it.
  void btnSelectClick();
  // Stops a run in progress, unless the click comes within the system's double-click time of the
  // click that started it (the second half of a double-click on 搜索); otherwise checks the
  // selection, then the keyword, then runs.
  void btnSearchClick();
  // One search run over the selection; failures end in the error box.
  void Search();
  // Opens the keyword list editor; a confirmed list replaces the list, a cancelled one keeps it.
  void btnListClick();
  // The keyword field's text changed. Several lines pasted into it are a list: they are moved
  // into the keyword list (the log says so) and the field is emptied.
  void KeywordEdited();
  // The letter-case box was ticked or cleared: keywords alike but for case now count once.
  void IgnoreCaseToggled();
  // Escape stops a run, as the Stop button does; it does nothing while idle.
  void EscapePressed();
  // True when the window may close now; during a run it stops the run and closes afterwards.
  bool CloseRequested();
  // Files can be dropped only while no run is going on.
  bool AcceptsDrops() const { return Idle(); }
  // Replaces the selection with the given files, a folder standing for the searchable files in
  // it and its subfolders; a subfolder that cannot be read is named in the log. False (selection
  // kept) during a run or when nothing is left.
  bool TakeFiles(const std::vector<std::string>& paths);

  // The user picked entry `index` of kResultEncodings; the next runs write in it, also after a
  // restart.
  void ResultEncodingChosen(int index);
  // The user picked entry `index` of kResultFormats; kept like the encoding.
  void ResultFormatChosen(int index);
  // The whole-cell box was ticked or cleared; kept for the next start.
  void WholeCellToggled();
  // The boxes of the result's layout were ticked or cleared; kept for the next start.
  void WithSourceToggled();
  void HeaderToggled();

  // True when a run has kept lines in a result file and that file is still there.
  bool HasResult();
  // The log menu's entry for OpenResultFile: it names the file it opens, when there is one.
  std::string OpenResultText();
  // Opens that file in the text editor (a workbook in the system's program for workbooks), as a
  // run does when it ends.
  void OpenResultFile();
  // Shows that file in the system's file manager.
  void ShowResultFolder();
  // True when the last run searched a list through every file and some keywords found nothing.
  bool HasUnmatched() const { return !unmatched_.empty(); }
  // Puts all of those keywords on the clipboard, one a line.
  void CopyUnmatched();

  bool Idle() const { return phase_ == Phase::kIdle; }
  const std::string& AppPath() const { return appPath_; }
  const ActivityLog& Log() const { return log_; }
  // The chosen files' full paths, in the chooser's order.
  const std::vector<std::string>& Selection() const { return selection_; }
  // Appends one time-stamped line to the activity log (also the run's steps).
  void AddLogLine(const std::string& message) override;

  // The error box's text for a failure: a full stop is added unless the message already ends in
  // a character at or below it ('.', '!', ',', '-', ...) or in a Chinese full stop, exclamation
  // or question mark (Windows' own messages in Chinese end in "。"). After Chinese text the full
  // stop is the Chinese one, "。".
  static std::string ErrorBoxText(std::string message);
  // The file button's tooltip: the paths one per line, or their number when there are many.
  static std::string SelectionTooltip(const std::vector<std::string>& paths);
  // The list button's tooltip while `keywords` are searched with a list: the first of them, then
  // how many there are, over the button's own explanation.
  static std::string ListTooltip(const std::vector<std::u16string>& keywords);

 private:
  // What the window is doing, which the controls show: idle (the file button, the keyword row and
  // 搜索 enabled), running (the file button and the keyword row disabled, the button reading 停止),
  // stopping (as running, the button disabled until the run has cleaned up).
  enum class Phase { kIdle, kRunning, kStopping };

  // The run's reports.
  bool KeepGoing() override;
  void CleanedUp() override;
  void OpenResult(const std::string& path) override;
  void ShowProgress(std::int64_t scanned, std::int64_t total) override;

  void OnCleared() override;
  void OnAppended(const std::string& line) override;

  void EnterPhase(Phase phase);
  SearchQuery Query() const;
  bool IgnoreCase() const;
  void PumpEvents();

  void ReplaceSelection(std::vector<std::string> paths, std::vector<std::string> shown = {});
  bool TakeFieldLinesIntoList();
  void ShowKeywordCount();
  bool ListGiven() const;
  void RestorePlace();
  void KeepPlace();
  bool WithinDoubleClickOfStart() const;
  void RequestStop();
  void FlushLog();
  bool RefreshDue(std::optional<std::int64_t>& last);
  const CodePage& LegacyCodePage();
  std::string CodePageName() const;
  void ShowResultEncodings();
  void ShowResultFormats();
  void ShowBoxes();
  bool SavedBox(const char* setting) const;
  void SaveBox(const char* setting, bool checked);
  std::optional<std::string> LoadSetting(const char* name) const;
  void SaveSetting(const char* name, const std::string& value);
  void OpenForUser(const std::string& path);

  WindowView& view_;
  Platform& platform_;
  WindowServices services_;
  ActivityLog log_;
  std::string appPath_;
  std::vector<std::string> selection_;
  // How the log names each file of the selection; empty: its file name.
  std::vector<std::string> shown_;
  // The keyword list as the editor left it (a keyword a line, untrimmed).
  std::u16string list_;
  // The last file loaded into the list, when it reads two ways: the keywords of it still in the
  // list are searched in both.
  KeywordFileText listReadings_;
  // The keywords the last run's list found nowhere, in the list's order.
  std::vector<std::u16string> unmatched_;
  Phase phase_ = Phase::kIdle;
  std::optional<CodePage> legacy_;
  ResultEncoding resultEncoding_ = ResultEncoding::kAuto;
  ResultFormat resultFormat_ = ResultFormat::kCsv;
  // The result file of the last run that kept lines.
  std::optional<std::string> result_;
  // When the running search was started, by the clock of `services_`.
  std::int64_t startedAt_ = 0;
  bool closeRequested_ = false;
  // Log lines not yet shown, and whether the pane must be emptied before them.
  bool running_ = false;
  bool clearPending_ = false;
  std::vector<std::string> pendingLines_;
  std::optional<std::int64_t> logShownAt_;
  std::optional<std::int64_t> progressShownAt_;
};

}  // namespace lumvex
