#pragma once
// TForm1 (Win32): the main window on Windows, native controls made with CreateWindowExW. It only
// shows: the window's behaviour lives in MainWindowLogic, which this class serves as WindowView
// and to which it forwards clicks, Enter and Escape, drops, the log's context menu and the
// request to close. Like a Windows dialog it keeps the keyboard focus on a control: the one that
// had it before a message box, the chooser or another program took over, and at first the file
// button, where the Qt window starts too.

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/Platform.h"
#include "ui/MainWindowLogic.h"
#include "ui/WindowView.h"
#include "ui/win32/BannerImage.h"
#include "ui/win32/Win32Layout.h"

namespace lumvex {

class TForm1 : public WindowView {
 public:
  // The modal boxes and the chooser; tests record them instead of showing them.
  struct Dialogs {
    // MessageBoxW titled "Lumvex" with one OK button, with the error icon when `error`.
    std::function<void(HWND owner, const std::string& text, bool error)> message;
    std::function<std::optional<std::vector<std::string>>(HWND owner)> chooseFiles;
    // Shows a context menu at the screen point and answers the chosen entry's id (0: none).
    std::function<int(HWND owner, HMENU menu, POINT at)> popupMenu;
    // The keyword list editor's chooser of one keyword file. Unset: the system's.
    std::function<std::optional<std::string>(HWND owner)> chooseKeywordFile;
    // Called when the keyword list editor is set up, before it shows; tests drive it from there.
    std::function<void(HWND dialog)> listEditorShown;
  };
  static Dialogs SystemDialogs();

  // The child windows, named after their rows in WindowLayout's table.
  enum ControlId {
    kLabelId = Win32Layout::IdOf("Label1"),
    kProgressId = Win32Layout::IdOf("progressBar"),
    kMemoId = Win32Layout::IdOf("Memo1"),
    kSelectId = Win32Layout::IdOf("btnSelect"),
    kKeywordId = Win32Layout::IdOf("edtKeyword"),
    kListId = Win32Layout::IdOf("btnList"),
    kIgnoreCaseId = Win32Layout::IdOf("chkIgnoreCase"),
    kSearchId = Win32Layout::IdOf("btnSearch"),
    kEncodingLabelId = Win32Layout::IdOf("Label3"),
    kEncodingId = Win32Layout::IdOf("cboEncoding"),
    kWholeCellId = Win32Layout::IdOf("chkWholeCell"),
    kFormatLabelId = Win32Layout::IdOf("Label4"),
    kFormatId = Win32Layout::IdOf("cboFormat"),
    kWithSourceId = Win32Layout::IdOf("chkWithSource"),
    kHeaderId = Win32Layout::IdOf("chkHeader"),
  };
  // The entries of the log's context menu.
  enum MenuId { kCopyId = 201, kSelectAllId, kOpenResultId, kShowFolderId, kCopyUnmatchedId };

  // Creates the window (hidden) and its controls and runs FormCreate with `appPath`. COM must be
  // initialised on this thread (the banner is decoded with WIC).
  TForm1(Platform& platform, WindowServices services, std::string appPath,
         Dialogs dialogs = SystemDialogs());
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Window() const { return hwnd_; }
  HWND Control(ControlId id) const { return GetDlgItem(hwnd_, id); }
  MainWindowLogic& Logic() { return *logic_; }
  bool HasBanner() const { return banner_ && banner_->Bitmap() != nullptr; }
  // The width of the banner picture in use: the logo's, or at 144 dpi and more its double's.
  int BannerWidth() const { return banner_ ? banner_->Width() : 0; }
  int Dpi() const { return dpi_; }
  // The tooltip control that serves the file and list buttons.
  HWND Tooltips() const { return tooltip_; }

  // How to show the window first, given the command the program was started with: maximised
  // when it was closed so, unless the program was asked to start minimised or hidden.
  int ShowCommand(int show) const;

  // Handles one message the way the program's loop does (Tab, Enter and Escape included).
  void Dispatch(MSG& message);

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

 private:
  bool Checked(ControlId id) const;
  void SetChecked(ControlId id, bool checked);
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK LogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR form);
  static LRESULT CALLBACK KeywordProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR form);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  // Calls `use` with each control of the layout's table that is a child window, and its row.
  template <typename Use>
  void ForEachControl(Use use) const;
  void UseDpi(int dpi);
  void Arrange();
  void Paint();
  void Command(int id, int code);
  void AddTooltip(HWND control, wchar_t* text);
  void UpdateTooltip(HWND control, std::wstring& kept, const std::string& text);
  static POINT WorkspaceOffset();
  void Dropped(HDROP drop);
  void ShowLogMenu(LPARAM where);
  void MinimumSize(MINMAXINFO& limits) const;
  void RememberFocus();
  void RestoreFocus();

  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH stripBrush_ = nullptr;
  int dpi_ = 96;
  Dialogs dialogs_;
  std::unique_ptr<BannerImage> banner_;
  bool doubleBanner_ = false;
  // The control that had the focus when the window last lost it.
  HWND focused_ = nullptr;
  std::wstring tooltipText_;
  std::wstring listTooltip_;
  bool logEmpty_ = true;
  bool startsMaximized_ = false;
  std::unique_ptr<MainWindowLogic> logic_;
};

}  // namespace lumvex
