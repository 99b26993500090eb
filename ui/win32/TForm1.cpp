#include "ui/win32/TForm1.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

#include "ProgramVersion.h"
#include "platform/windows/WideText.h"
#include "ui/WindowLayout.h"
#include "ui/WindowTexts.h"
#include "ui/win32/FileChooser.h"
#include "ui/win32/KeywordListDialog.h"
#include "ui/win32/Win32Resources.h"

namespace lumvex {

namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr COLORREF kStripColour = RGB(33, 89, 201);
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// A label's line centred on its height, as Qt draws one: the layout makes labels higher than the
// line, for the Chinese glyphs that reach below it.
constexpr DWORD kLabelStyle = SS_LEFT | SS_CENTERIMAGE;

std::wstring Wide(const std::string& utf8) { return WideText::FromUtf8(utf8); }

void RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(LUMVEX_ICON_ID));
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

HWND Child(HWND parent, const wchar_t* type, const wchar_t* text, DWORD style, int id,
           DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void PlaceControl(HWND control, const RECT& r) {
  MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The window's outer size for the designed client area at `dpi`.
SIZE DesignedFrame(int dpi) {
  RECT frame{0, 0, WindowLayout::Scale(WindowLayout::kClientWidth, dpi),
             WindowLayout::Scale(WindowLayout::kClientHeight, dpi)};
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, WS_EX_ACCEPTFILES, static_cast<UINT>(dpi));
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// From 1.5 times the density of 96 dpi the logo drawn at twice the size looks sharper, scaled
// down, than the logo scaled up (the Qt window makes the same choice).
bool WantsDoubleBanner(int dpi) { return dpi >= 144; }

using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&DestroyMenu)>;

// The clipboard, open while this lives.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_;
};

// Puts the text on the clipboard; false when the clipboard cannot be opened or takes nothing.
bool SetClipboardText(HWND owner, const std::wstring& text) {
  const OpenClipboardScope clipboard(owner);
  if (!clipboard.Open() || !EmptyClipboard()) return false;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  void* units = GlobalLock(memory);
  if (units == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(units, text.c_str(), bytes);
  GlobalUnlock(memory);
  // Once taken, the memory is the clipboard's.
  if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) return true;
  GlobalFree(memory);
  return false;
}

// The clipboard's text; nothing when it holds none or cannot be opened.
std::optional<std::wstring> ClipboardText(HWND owner) {
  const OpenClipboardScope clipboard(owner);
  if (!clipboard.Open()) return std::nullopt;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return std::nullopt;
  const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
  if (units == nullptr) return std::nullopt;
  const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
  std::wstring text(units, std::find(units, units + limit, L'\0'));
  GlobalUnlock(data);
  return text;
}

}  // namespace

TForm1::Dialogs TForm1::SystemDialogs() {
  return Dialogs{
      [](HWND owner, const std::string& text, bool error) {
        MessageBoxW(owner, Wide(text).c_str(), Wide(WindowTexts::kBoxTitle).c_str(),
                    MB_OK | (error ? MB_ICONERROR : 0));
      },
      [](HWND owner) { return FileChooser::Show(owner); },
      [](HWND owner, HMENU menu, POINT at) {
        return static_cast<int>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
      },
      [](HWND owner) { return FileChooser::ShowForOne(owner); },
      {},
  };
}

TForm1::TForm1(Platform& platform, WindowServices services, std::string appPath, Dialogs dialogs)
    : stripBrush_(CreateSolidBrush(kStripColour)), dialogs_(std::move(dialogs)) {
  if (!dialogs_.chooseKeywordFile) dialogs_.chooseKeywordFile = SystemDialogs().chooseKeywordFile;
  RegisterWindowClass();
  hwnd_ = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, Wide(kWindowTitle).c_str(), kStyle,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm1::Procedure));
  CreateControls();
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  UseDpi(dpi == 0 ? 96 : dpi);
  // The client area of the layout, scaled, placed at the centre of the screen's work area.
  const SIZE frame = DesignedFrame(dpi_);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int width = frame.cx;
  const int height = frame.cy;
  SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  logic_ = std::make_unique<MainWindowLogic>(*this, platform, std::move(services));
  logic_->FormCreate(std::move(appPath));
  focused_ = Control(kSelectId);
}

TForm1::~TForm1() {
  logic_.reset();
  if (IsWindow(hwnd_)) {
    RemoveWindowSubclass(Control(kMemoId), &TForm1::LogProcedure, 0);
    RemoveWindowSubclass(Control(kKeywordId), &TForm1::KeywordProcedure, 0);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (tooltip_ != nullptr && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  if (font_ != nullptr) DeleteObject(font_);
  DeleteObject(stripBrush_);
}

// Creation order is the tab order and the stacking order: Memo1 first (tab order 0, but skipped
// by Tab), then btnSelect, edtKeyword, btnList, chkIgnoreCase, btnSearch, the result encoding
// choice, the whole-cell box and the result format choice.
void TForm1::CreateControls() {
  Child(hwnd_, L"STATIC", L"", kLabelStyle, kLabelId);
  HWND progress = Child(hwnd_, PROGRESS_CLASSW, L"", 0, kProgressId);
  SendMessageW(progress, PBM_SETRANGE32, 0, 1000);
  ShowWindow(progress, SW_HIDE);
  HWND memo =
      Child(hwnd_, L"EDIT", L"",
            ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
            kMemoId, WS_EX_CLIENTEDGE);
  // A multi-line edit holds 32K characters unless told otherwise; the log may hold more.
  SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
  // Its context menu is the window's: the edit's own entries that work on a read-only log, and
  // the ones that lead to the last result file.
  SetWindowSubclass(memo, &TForm1::LogProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  HWND select = Child(hwnd_, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, kSelectId);
  HWND keyword = Child(hwnd_, L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, kKeywordId,
                       WS_EX_CLIENTEDGE);
  // An edit keeps 32,767 characters unless told otherwise and cuts a longer paste without a word.
  SendMessageW(keyword, EM_SETLIMITTEXT, 0, 0);
  // A one-line edit pastes text up to its first line break and drops the rest without a word: the
  // field takes all of it, and the window then takes its lines into the keyword list.
  SetWindowSubclass(keyword, &TForm1::KeywordProcedure, 0, 0);
  HWND list = Child(hwnd_, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, kListId);
  Child(hwnd_, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kIgnoreCaseId);
  Child(hwnd_, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, kSearchId);
  Child(hwnd_, L"STATIC", L"", kLabelStyle, kEncodingLabelId);
  Child(hwnd_, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kEncodingId);
  Child(hwnd_, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kWholeCellId);
  Child(hwnd_, L"STATIC", L"", kLabelStyle, kFormatLabelId);
  Child(hwnd_, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kFormatId);
  Child(hwnd_, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kWithSourceId);
  Child(hwnd_, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kHeaderId);
  ForEachControl([](HWND control, const WindowPart& part) {
    if (part.caption != nullptr) SetWindowTextW(control, Wide(part.caption).c_str());
  });

  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  AddTooltip(select, tooltipText_.data());
  listTooltip_ = Wide(WindowTexts::kListTooltip);
  AddTooltip(list, listTooltip_.data());
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 800);  // several lines: one per chosen file
}

template <typename Use>
void TForm1::ForEachControl(Use use) const {
  const std::span<const WindowPart> parts = WindowLayout::Parts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    HWND control = GetDlgItem(hwnd_, Win32Layout::kFirstId + static_cast<int>(i));
    if (control != nullptr) use(control, parts[i]);
  }
}

void TForm1::AddTooltip(HWND control, wchar_t* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Tahoma at 8 points (height -11 at 96 dpi); Windows links it to a Chinese font for Chinese text.
void TForm1::UseDpi(int dpi) {
  dpi_ = dpi;
  HFONT font = CreateFontW(-WindowLayout::Scale(11, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  ForEachControl([font](HWND control, const WindowPart&) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  });
  SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
  if (!banner_ || doubleBanner_ != WantsDoubleBanner(dpi_)) {
    doubleBanner_ = WantsDoubleBanner(dpi_);
    banner_ = std::make_unique<BannerImage>(
        BannerImage::Resource(doubleBanner_ ? LUMVEX_LOGO_2X_ID : LUMVEX_LOGO_ID));
    // A damaged double is no reason to go without a logo.
    if (banner_->Bitmap() == nullptr && doubleBanner_) {
      banner_ = std::make_unique<BannerImage>(BannerImage::Resource(LUMVEX_LOGO_ID));
    }
  }
  Arrange();
}

void TForm1::Arrange() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  ForEachControl([&](HWND control, const WindowPart& part) {
    PlaceControl(control, Win32Layout::Of(part, client.right, client.bottom, dpi_));
  });
  const RECT strip = Win32Layout::Of("Label2", client.right, client.bottom, dpi_);
  InvalidateRect(hwnd_, &strip, FALSE);
}

// Label2 (the strip) and Image1 (the logo over its left end) are drawn, not child windows.
void TForm1::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  RECT client{};
  GetClientRect(hwnd_, &client);
  const RECT strip = Win32Layout::Of("Label2", client.right, client.bottom, dpi_);
  const RECT logo = Win32Layout::Of("Image1", client.right, client.bottom, dpi_);
  FillRect(dc, &strip, stripBrush_);
  if (HasBanner()) {
    const BannerImage& banner = *banner_;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, banner.Bitmap());
    const int width = logo.right - logo.left;
    const int height = logo.bottom - logo.top;
    if (width == banner.Width() && height == banner.Height()) {
      BitBlt(dc, logo.left, logo.top, width, height, source, 0, 0, SRCCOPY);
    } else {  // scaled for the DPI: smoothed rather than pixel-doubled
      SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, logo.left, logo.top, width, height, source, 0, 0, banner.Width(),
                 banner.Height(), SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
  }
  EndPaint(hwnd_, &paint);
}

LRESULT CALLBACK TForm1::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Nothing may unwind through Windows' own frames: a failure ends in the error box.
  try {
    return form->Handle(message, wParam, lParam);
  } catch (const std::exception& e) {
    form->ShowError(MainWindowLogic::ErrorBoxText(e.what()));
    return 0;
  }
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_SIZE:
      Arrange();
      return 0;
    case WM_GETMINMAXINFO:
      MinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_ACTIVATE:
      // As a dialog does: the focus leaves with the window and comes back to the same control.
      if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus();
      } else if (HIWORD(wParam) == 0) {  // not minimised
        RestoreFocus();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DPICHANGED: {
      UseDpi(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // The read-only log keeps the colours of an edit field, not of a label.
      if (reinterpret_cast<HWND>(lParam) == Control(kMemoId)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_DROPFILES:
      Dropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CLOSE:
      // During a run the window stays until the run has cleaned up; CloseWindow() follows.
      if (logic_->CloseRequested()) DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TForm1::Command(int id, int code) {
  switch (id) {
    case kEncodingId:
      if (code == CBN_SELCHANGE) {
        logic_->ResultEncodingChosen(
            static_cast<int>(SendMessageW(Control(kEncodingId), CB_GETCURSEL, 0, 0)));
      }
      break;
    case kFormatId:
      if (code == CBN_SELCHANGE) {
        logic_->ResultFormatChosen(
            static_cast<int>(SendMessageW(Control(kFormatId), CB_GETCURSEL, 0, 0)));
      }
      break;
    case kWholeCellId:
      logic_->WholeCellToggled();
      break;
    case kWithSourceId:
      logic_->WithSourceToggled();
      break;
    case kHeaderId:
      logic_->HeaderToggled();
      break;
    case kSelectId:
      logic_->btnSelectClick();
      break;
    case kKeywordId:
      if (code == EN_CHANGE) logic_->KeywordEdited();
      break;
    case kListId:
      logic_->btnListClick();
      break;
    case kIgnoreCaseId:
      logic_->IgnoreCaseToggled();
      break;
    case kSearchId:
      logic_->btnSearchClick();
      break;
    case IDOK:  // Enter; in the keyword field it searches
      if (GetFocus() == Control(kKeywordId)) logic_->btnSearchClick();
      break;
    case IDCANCEL:  // Escape
      logic_->EscapePressed();
      break;
  }
}

// No smaller than the designed client area: the keyword field and the Search button would
// overlap.
void TForm1::MinimumSize(MINMAXINFO& limits) const {
  const SIZE frame = DesignedFrame(dpi_);
  limits.ptMinTrackSize = POINT{frame.cx, frame.cy};
}

void TForm1::RememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(hwnd_, focus)) focused_ = focus;
}

// The control that had the focus, else the first that can take it.
void TForm1::RestoreFocus() {
  HWND target = focused_;
  if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
    target = nullptr;
    for (const ControlId id : {kSelectId, kKeywordId, kListId, kIgnoreCaseId, kSearchId}) {
      if (IsWindowEnabled(Control(id))) {
        target = Control(id);
        break;
      }
    }
  }
  if (target != nullptr) SetFocus(target);
}

LRESULT CALLBACK TForm1::LogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR form) {
  if (message == WM_CONTEXTMENU) {
    // Nothing may unwind through Windows' own frames.
    try {
      reinterpret_cast<TForm1*>(form)->ShowLogMenu(lParam);
    } catch (const std::exception& e) {
      reinterpret_cast<TForm1*>(form)->ShowError(MainWindowLogic::ErrorBoxText(e.what()));
    }
    return 0;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::KeywordProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR) {
  if (message == WM_PASTE) {
    const std::optional<std::wstring> text = ClipboardText(hwnd);
    if (text) {
      SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text->c_str()));
      return 0;
    }
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void TForm1::ShowLogMenu(LPARAM where) {
  HWND memo = Control(kMemoId);
  POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  if (where == -1) {  // from the keyboard: at the log's corner
    at = POINT{0, 0};
    ClientToScreen(memo, &at);
  }
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const UniqueMenu menu(CreatePopupMenu(), &DestroyMenu);
  const UINT result = logic_->HasResult() ? MF_STRING : MF_STRING | MF_GRAYED;
  AppendMenuW(menu.get(), start != end ? MF_STRING : MF_STRING | MF_GRAYED, kCopyId,
              Wide(WindowTexts::kCopyText).c_str());
  AppendMenuW(menu.get(), MF_STRING, kSelectAllId, Wide(WindowTexts::kSelectAllText).c_str());
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), result, kOpenResultId, Wide(logic_->OpenResultText()).c_str());
  AppendMenuW(menu.get(), result, kShowFolderId, Wide(WindowTexts::kShowFolderText).c_str());
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), logic_->HasUnmatched() ? MF_STRING : MF_STRING | MF_GRAYED,
              kCopyUnmatchedId, Wide(WindowTexts::kCopyUnmatchedText).c_str());
  switch (dialogs_.popupMenu(hwnd_, menu.get(), at)) {
    case kCopyId:
      SendMessageW(memo, WM_COPY, 0, 0);
      break;
    case kSelectAllId:
      SendMessageW(memo, EM_SETSEL, 0, -1);
      break;
    case kOpenResultId:
      logic_->OpenResultFile();
      break;
    case kShowFolderId:
      logic_->ShowResultFolder();
      break;
    case kCopyUnmatchedId:
      logic_->CopyUnmatched();
      break;
  }
}

void TForm1::Dropped(HDROP drop) {
  if (logic_->AcceptsDrops()) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
      paths.push_back(WideText::ToUtf8(path));
    }
    logic_->TakeFiles(paths);
  }
  DragFinish(drop);
}

void TForm1::Dispatch(MSG& message) {
  if (IsDialogMessageW(hwnd_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

std::u16string TForm1::KeywordText() const {
  HWND keyword = Control(kKeywordId);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(keyword)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(keyword, text.data(), static_cast<int>(text.size()))));
  return std::u16string(text.begin(), text.end());
}

void TForm1::SetKeywordText(const std::u16string& text) {
  SetWindowTextW(Control(kKeywordId), std::wstring(text.begin(), text.end()).c_str());
}

bool TForm1::IgnoreCaseChecked() const {
  return SendMessageW(Control(kIgnoreCaseId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TForm1::Checked(ControlId id) const {
  return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK sends no BN_CLICKED: the saved state is not saved again.
void TForm1::SetChecked(ControlId id, bool checked) {
  SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TForm1::WholeCellChecked() const { return Checked(kWholeCellId); }
void TForm1::SetWholeCellChecked(bool checked) { SetChecked(kWholeCellId, checked); }
bool TForm1::WithSourceChecked() const { return Checked(kWithSourceId); }
void TForm1::SetWithSourceChecked(bool checked) { SetChecked(kWithSourceId, checked); }
bool TForm1::HeaderChecked() const { return Checked(kHeaderId); }
void TForm1::SetHeaderChecked(bool checked) { SetChecked(kHeaderId, checked); }

void TForm1::SetSelectEnabled(bool enabled) { EnableWindow(Control(kSelectId), enabled); }
void TForm1::SetKeywordEnabled(bool enabled) {
  // A disabled control loses the focus, and with no control focused no key works: Escape could
  // not stop a run started with Enter. 停止 takes the focus instead.
  for (const ControlId id :
       {kKeywordId, kListId, kIgnoreCaseId, kWholeCellId, kWithSourceId, kHeaderId}) {
    if (!enabled && GetFocus() == Control(id)) SetFocus(Control(kSearchId));
    EnableWindow(Control(id), enabled);
  }
}
void TForm1::SetSearchEnabled(bool enabled) { EnableWindow(Control(kSearchId), enabled); }

void TForm1::SetSearchCaption(const std::string& caption) {
  SetWindowTextW(Control(kSearchId), Wide(caption).c_str());
}

void TForm1::UpdateTooltip(HWND control, std::wstring& kept, const std::string& text) {
  kept = Wide(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = kept.data();
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::SetSelectTooltip(const std::string& text) {
  UpdateTooltip(Control(kSelectId), tooltipText_, text);
}

void TForm1::SetListCaption(const std::string& caption) {
  SetWindowTextW(Control(kListId), Wide(caption).c_str());
}

void TForm1::SetListTooltip(const std::string& text) {
  UpdateTooltip(Control(kListId), listTooltip_, text);
}

// The window's place as GetWindowPlacement keeps it (its restored place even while maximised or
// minimised), moved from workspace to screen coordinates, which the monitors' work areas use.
WindowPlace TForm1::Place() const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(hwnd_, &placement);
  const POINT offset = WorkspaceOffset();
  const RECT& r = placement.rcNormalPosition;
  const bool maximized =
      placement.showCmd == SW_SHOWMAXIMIZED ||
      (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
  return WindowPlace{{r.left + offset.x, r.top + offset.y, r.right - r.left, r.bottom - r.top},
                     maximized};
}

std::vector<LayoutRect> TForm1::ScreenAreas() const {
  std::vector<LayoutRect> areas;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
          const RECT& work = info.rcWork;
          reinterpret_cast<std::vector<LayoutRect>*>(found)->push_back(
              LayoutRect{work.left, work.top, work.right - work.left, work.bottom - work.top});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  return areas;
}

// Before the window is shown; a maximised one is shown so by ShowCommand.
void TForm1::MoveTo(const WindowPlace& place) {
  const LayoutRect& r = place.rect;
  SetWindowPos(hwnd_, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  startsMaximized_ = place.maximized;
}

int TForm1::ShowCommand(int show) const {
  const bool plain = show == SW_SHOWNORMAL || show == SW_SHOWDEFAULT || show == SW_SHOW;
  return startsMaximized_ && plain ? SW_SHOWMAXIMIZED : show;
}

// Workspace coordinates start at the primary monitor's work area, screen coordinates at the
// monitor itself: they differ by a taskbar at its top or left.
POINT TForm1::WorkspaceOffset() {
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) {
    return POINT{0, 0};
  }
  return POINT{primary.rcWork.left - primary.rcMonitor.left,
               primary.rcWork.top - primary.rcMonitor.top};
}

void TForm1::FocusKeyword() { SetFocus(Control(kKeywordId)); }

void TForm1::ShowMessage(const std::string& text) { dialogs_.message(hwnd_, text, false); }
void TForm1::ShowError(const std::string& text) { dialogs_.message(hwnd_, text, true); }

std::optional<std::vector<std::string>> TForm1::ChooseFiles() {
  return dialogs_.chooseFiles(hwnd_);
}

std::optional<std::u16string> TForm1::EditKeywordList(const std::u16string& list,
                                                      const KeywordListEditor& editor) {
  KeywordListDialog::Services services;
  services.chooseFile = dialogs_.chooseKeywordFile;
  services.showError = [this](HWND owner, const std::string& text) {
    dialogs_.message(owner, text, true);
  };
  services.shown = dialogs_.listEditorShown;
  KeywordListDialog dialog(editor, list, std::move(services));
  return dialog.Show(hwnd_);
}

// CR LF after every line, the last one too, as a spreadsheet copies a column.
void TForm1::CopyLines(const std::vector<std::string>& lines) {
  std::wstring text;
  for (const std::string& line : lines) text += Wide(line) + L"\r\n";
  SetClipboardText(hwnd_, text);
}

// What a run calls at its event points: handle what is pending, never wait.
void TForm1::PumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the program's own loop
      return;
    }
    Dispatch(message);
  }
}

void TForm1::SetProgressVisible(bool visible) {
  ShowWindow(Control(kProgressId), visible ? SW_SHOW : SW_HIDE);
}

void TForm1::SetProgress(int permille) {
  SendMessageW(Control(kProgressId), PBM_SETPOS, static_cast<WPARAM>(permille), 0);
}

void TForm1::ClearLog() {
  SetWindowTextW(Control(kMemoId), L"");
  logEmpty_ = true;
}

// The lines go at the end in one edit, and the view shows the newest line from its start.
void TForm1::AppendLogLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::wstring text;
  for (const std::string& line : lines) {
    if (!logEmpty_) text += L"\r\n";
    logEmpty_ = false;
    text += Wide(line);
  }
  HWND memo = Control(kMemoId);
  const int end = GetWindowTextLengthW(memo);
  SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(memo, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageW(memo, WM_HSCROLL, SB_LEFT, 0);
}

void TForm1::ShowResultEncodings(const std::vector<std::string>& entries, int chosen) {
  HWND choice = Control(kEncodingId);
  SendMessageW(choice, CB_RESETCONTENT, 0, 0);
  // The list is as wide as its longest entry, even where the box is too narrow for it.
  HDC dc = GetDC(choice);
  HGDIOBJ old = SelectObject(dc, font_);
  LONG widest = 0;
  for (const std::string& entry : entries) {
    const std::wstring text = Wide(entry);
    SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max(widest, size.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(choice, dc);
  SendMessageW(choice, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(widest + WindowLayout::Scale(12, dpi_)), 0);
  SendMessageW(choice, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void TForm1::SetResultEncodingEnabled(bool enabled) { EnableWindow(Control(kEncodingId), enabled); }

void TForm1::ShowResultFormats(const std::vector<std::string>& entries, int chosen) {
  HWND choice = Control(kFormatId);
  SendMessageW(choice, CB_RESETCONTENT, 0, 0);
  for (const std::string& entry : entries) {
    SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entry).c_str()));
  }
  SendMessageW(choice, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void TForm1::SetResultFormatEnabled(bool enabled) { EnableWindow(Control(kFormatId), enabled); }

void TForm1::CloseWindow() { DestroyWindow(hwnd_); }

int TForm1::DoubleClickMilliseconds() const { return static_cast<int>(GetDoubleClickTime()); }

}  // namespace lumvex
