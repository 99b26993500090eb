// The Win32 window driven in-process under Wine: its layout at the system's DPI and scaled, its
// texts and tab order, the Search button's checks in order, a run on real files, a stop, the
// error box, Enter and Escape, the focus, dropped files, closing during a run, the smallest size,
// the banner at twice the density, long keywords, a double-click on 搜索, the log's menu, the
// keyword list editor and the letter-case box.
// Message boxes, the chooser and the menu are recorded instead of shown, unless a test needs the
// real thing.

#include "ui/win32/TForm1.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/common/SearchableFiles.h"
#include "platform/windows/RegistrySettings.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCodePage.h"
#include "platform/windows/WindowsPlatform.h"
#include "tests/support/TempFolder.h"
#include "ui/WindowLayout.h"
#include "ui/WindowTexts.h"
#include "ui/win32/KeywordListDialog.h"
#include "ui/win32/Win32Layout.h"

namespace lumvex {
namespace {

std::string TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return WideText::ToUtf8(text);
}

RECT ClientRectOf(HWND control, HWND parent) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

using UniqueDc = std::unique_ptr<std::remove_pointer_t<HDC>, decltype(&DeleteDC)>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, decltype(&DeleteObject)>;

// The rows of `control`'s client area that its own painting (WM_PRINTCLIENT) leaves other than
// its top left pixel, the background: the first and one past the last, {0, 0} for none.
std::pair<int, int> InkRows(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  HDC screen = GetDC(control);
  const UniqueDc dc(CreateCompatibleDC(screen), &DeleteDC);
  const UniqueBitmap bitmap(CreateCompatibleBitmap(screen, client.right, client.bottom),
                            &DeleteObject);
  ReleaseDC(control, screen);
  HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()),
               PRF_CLIENT | PRF_ERASEBKGND);
  const COLORREF background = GetPixel(dc.get(), 0, 0);
  std::pair<int, int> rows{0, 0};
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      if (GetPixel(dc.get(), x, y) == background) continue;
      if (rows.second == 0) rows.first = y;
      rows.second = y + 1;
      break;
    }
  }
  SelectObject(dc.get(), old);  // the bitmap goes before the DC, no longer selected into it
  return rows;
}

// The real platform, with a hook where a run opens an input file: a point inside the run.
class HookedPlatform : public WindowsPlatform {
 public:
  using WindowsPlatform::WindowsPlatform;
  std::function<void()> beforeOpen;
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    if (beforeOpen) beforeOpen();
    return WindowsPlatform::OpenForReading(path);
  }
  // The workbooks the shell would have opened.
  std::vector<std::string> opened;
  void OpenWithDefaultProgram(const std::string& path) override { opened.push_back(path); }
};

// A menu's entries: text, and whether it can be chosen.
std::vector<std::pair<std::string, bool>> EntriesOf(HMENU menu) {
  std::vector<std::pair<std::string, bool>> entries;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = {};
    const int length = GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    if (length == 0) continue;  // a separator
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    entries.emplace_back(WideText::ToUtf8(std::wstring(text, static_cast<std::size_t>(length))),
                         (state & (MF_GRAYED | MF_DISABLED)) == 0);
  }
  return entries;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // 1,张三 / 2,李四 in GBK.
    TempFolder::WriteFile(temp_ / "甲.csv", "1,\xD5\xC5\xC8\xFD\r\n2,\xC0\xEE\xCB\xC4\r\n");
    form_ = std::make_unique<TForm1>(platform_, Services(), temp_.Path() + "\\", Recorder());
  }
  void TearDown() override {
    form_.reset();
    // A window closed by the test leaves WM_QUIT behind; the next test's runs must not meet it.
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    CoUninitialize();
  }

  WindowServices Services() {
    WindowServices services;
    services.codePageName = [] { return std::string("936"); };
    services.openCodePage = &WindowsCodePage::Open;
    services.searchableFilesIn = &SearchableFiles::In;
    services.showInFolder = [this](const std::string& path) { shown_.push_back(path); };
    // Each reading a second later unless a test stops the clock: a click on 停止 posted during a
    // run then comes well after the click on 搜索, not as the second half of a double-click.
    services.milliseconds = [this] { return clockMs_ += clockStep_; };
    // This user chose each line's own bytes, so that the runs here write and log exactly what the
    // scan hands over; the default, auto, is looked at on its own.
    services.loadSetting = [](const std::string& name) -> std::optional<std::string> {
      if (name == "ResultEncoding") return "original";
      return std::nullopt;
    };
    return services;
  }

  TForm1::Dialogs Recorder() {
    return TForm1::Dialogs{
        [this](HWND, const std::string& text, bool error) {
          boxes_.push_back((error ? "error: " : "") + text);
        },
        [this](HWND) { return chosen_; },
        [this](HWND, HMENU menu, POINT) {
          menus_.push_back(EntriesOf(menu));
          return menuChoice_;
        },
        [this](HWND) { return keywordFile_; },
        [this](HWND dialog) {
          if (useEditor_) useEditor_(dialog);
        },
    };
  }

  HWND Control(TForm1::ControlId id) { return form_->Control(id); }
  void Click(TForm1::ControlId id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  void Type(const std::wstring& text) { SetWindowTextW(Control(TForm1::kKeywordId), text.c_str()); }
  std::string Log() { return TextOf(Control(TForm1::kMemoId)); }
  bool Idle() {
    return IsWindowEnabled(Control(TForm1::kSelectId)) &&
           IsWindowEnabled(Control(TForm1::kKeywordId)) &&
           IsWindowEnabled(Control(TForm1::kSearchId)) &&
           TextOf(Control(TForm1::kSearchId)) == "搜索";
  }

  TempFolder temp_;
  std::vector<std::wstring> editor_;
  HookedPlatform platform_{NotepadLauncher(L"notepad.exe", [this](const std::wstring& line) {
    editor_.push_back(line);
    return true;
  })};
  std::int64_t clockMs_ = 0;
  std::int64_t clockStep_ = 1000;
  std::vector<std::string> shown_;
  std::vector<std::vector<std::pair<std::string, bool>>> menus_;
  int menuChoice_ = 0;
  std::vector<std::string> boxes_;
  std::optional<std::vector<std::string>> chosen_;
  // The list editor's chooser answers this; the editor, once set up, is handed to useEditor_
  // (which closes it; unset: it stays up until closed by hand).
  std::optional<std::string> keywordFile_;
  std::function<void(HWND dialog)> useEditor_;
  std::unique_ptr<TForm1> form_;
};

TEST(Win32LayoutTest, ScalesWithTheDpiAndFollowsTheAnchors) {
  struct Case {
    const char* name;
    int width, height, dpi;
    std::vector<std::pair<const char*, RECT>> places;
  };
  const std::vector<Case> cases = {
      {"as designed",
       386,
       291,
       96,
       {{"edtKeyword", {49, 78, 139, 99}},
        {"btnList", {143, 76, 219, 101}},
        {"chkIgnoreCase", {223, 80, 300, 97}},
        {"btnSearch", {303, 76, 378, 101}},
        {"Memo1", {0, 156, 386, 291}},
        {"Label2", {0, 0, 386, 38}},
        {"Label3", {203, 47, 251, 66}},
        {"cboEncoding", {255, 46, 378, 166}},
        {"chkWholeCell", {49, 110, 161, 127}},
        {"Label4", {203, 109, 251, 128}},
        {"cboFormat", {255, 108, 378, 168}},
        {"chkWithSource", {49, 133, 129, 150}},
        {"chkHeader", {133, 133, 213, 150}}}},
      {"150%",
       579,
       437,
       144,
       {{"edtKeyword", {74, 117, 209, 149}},
        {"btnList", {215, 114, 329, 152}},
        {"chkIgnoreCase", {335, 120, 451, 146}},
        {"btnSearch", {455, 114, 568, 152}},
        {"Memo1", {0, 234, 579, 437}},
        {"Label2", {0, 0, 579, 57}},
        {"Label3", {305, 71, 377, 100}},
        {"cboEncoding", {383, 69, 568, 249}},
        {"chkWholeCell", {74, 165, 242, 191}},
        {"Label4", {305, 164, 377, 193}},
        {"cboFormat", {383, 162, 568, 252}},
        {"chkWithSource", {74, 200, 194, 226}},
        {"chkHeader", {200, 200, 320, 226}}}},
      // Wider and taller: the right-anchored controls follow the edge, the field and the strip
      // widen, the log grows both ways; the left-anchored controls stay.
      {"resized",
       486,
       391,
       96,
       {{"edtKeyword", {49, 78, 239, 99}},
        {"btnList", {243, 76, 319, 101}},
        {"chkIgnoreCase", {323, 80, 400, 97}},
        {"btnSearch", {403, 76, 478, 101}},
        {"Memo1", {0, 156, 486, 391}},
        {"Label2", {0, 0, 486, 38}},
        {"Label3", {303, 47, 351, 66}},
        {"cboEncoding", {355, 46, 478, 166}},
        {"chkWholeCell", {49, 110, 161, 127}},
        {"Label4", {303, 109, 351, 128}},
        {"cboFormat", {355, 108, 478, 168}},
        {"chkWithSource", {49, 133, 129, 150}},
        {"chkHeader", {133, 133, 213, 150}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto of = [&](const char* name) {
      return Win32Layout::Of(name, c.width, c.height, c.dpi);
    };
    for (const auto& [name, expected] : c.places) {
      EXPECT_TRUE(Same(of(name), expected)) << name << ": " << Show(of(name));
    }
    const auto at = [&](int length) { return WindowLayout::Scale(length, c.dpi); };
    EXPECT_TRUE(Same(of("btnSelect"), RECT{at(49), at(44), at(49) + at(144), at(44) + at(25)}))
        << Show(of("btnSelect"));
    EXPECT_TRUE(Same(of("Image1"), RECT{0, 0, at(185), at(38)}));
  }
}

TEST_F(Win32WindowTest, ShowsTheLayoutTextsAndTabOrderAtTheSystemDpi) {
  HWND window = form_->Window();
  EXPECT_EQ(TextOf(window), "Lumvex V1.0");
  RECT client{};
  GetClientRect(window, &client);
  const int dpi = form_->Dpi();
  EXPECT_EQ(client.right, WindowLayout::Scale(386, dpi));
  EXPECT_EQ(client.bottom, WindowLayout::Scale(291, dpi));
  // Every row of the layout's table is a child window where the row puts it, showing the row's
  // caption; only the strip and the logo are painted instead. The drop-down list's box is as
  // high as the font makes it: its height is checked below.
  std::vector<std::string> painted;
  for (const WindowPart& part : WindowLayout::Parts()) {
    const std::string name(part.name);
    HWND control = GetDlgItem(window, Win32Layout::IdOf(part.name));
    if (control == nullptr) {
      painted.push_back(name);
      continue;
    }
    RECT expected = Win32Layout::Of(part, client.right, client.bottom, dpi);
    RECT shown = ClientRectOf(control, window);
    if (part.listHeight > 0) shown.bottom = expected.bottom;
    EXPECT_TRUE(Same(shown, expected))
        << name << ": " << Show(shown) << " instead of " << Show(expected);
    if (part.caption != nullptr) {
      EXPECT_EQ(TextOf(control), part.caption) << name;
    }
  }
  EXPECT_EQ(painted, (std::vector<std::string>{"Label2", "Image1"}));
  const RECT encoding = Win32Layout::Of("cboEncoding", client.right, client.bottom, dpi);
  const RECT search = Win32Layout::Of("btnSearch", client.right, client.bottom, dpi);
  EXPECT_EQ(TextOf(Control(TForm1::kLabelId)), "关键字");
  EXPECT_EQ(TextOf(Control(TForm1::kSelectId)), "选择要搜索的文件..");
  EXPECT_EQ(TextOf(Control(TForm1::kSearchId)), "搜索");
  EXPECT_EQ(TextOf(Control(TForm1::kKeywordId)), "");
  EXPECT_EQ(TextOf(Control(TForm1::kListId)), "列表…");
  EXPECT_EQ(TextOf(Control(TForm1::kIgnoreCaseId)), "忽略大小写");
  EXPECT_EQ(SendMessageW(Control(TForm1::kIgnoreCaseId), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(TextOf(Control(TForm1::kEncodingLabelId)), "结果编码");
  EXPECT_EQ(TextOf(Control(TForm1::kWholeCellId)), "整个单元格匹配");
  EXPECT_EQ(TextOf(Control(TForm1::kFormatLabelId)), "结果格式");
  EXPECT_EQ(TextOf(Control(TForm1::kWithSourceId)), "标注来源");
  EXPECT_EQ(TextOf(Control(TForm1::kHeaderId)), "保留表头");
  // The drop-down list's box: where the layout puts it, as high as the font makes it.
  const RECT box = ClientRectOf(Control(TForm1::kEncodingId), window);
  EXPECT_EQ(box.left, encoding.left);
  EXPECT_EQ(box.top, encoding.top);
  EXPECT_EQ(box.right, encoding.right);
  EXPECT_EQ(Log(),
            "\r\n程序可一次从多个文本文件中搜索含有关键字的行。\r\n\r\n若搜索结果不为空，则保存并打"
            "开之。");
  EXPECT_TRUE(form_->HasBanner());
  EXPECT_FALSE(IsWindowVisible(Control(TForm1::kProgressId)));

  const LONG memo = GetWindowLongW(Control(TForm1::kMemoId), GWL_STYLE);
  EXPECT_EQ(memo & (ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL),
            ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL);
  EXPECT_EQ(memo & WS_TABSTOP, 0);
  // Tab goes btnSelect, edtKeyword, btnList, chkIgnoreCase, btnSearch, the result encoding, the
  // whole-cell box, the result format, the layout boxes and round again; the log is skipped.
  HWND next = Control(TForm1::kSelectId);
  for (const TForm1::ControlId id :
       {TForm1::kKeywordId, TForm1::kListId, TForm1::kIgnoreCaseId, TForm1::kSearchId,
        TForm1::kEncodingId, TForm1::kWholeCellId, TForm1::kFormatId, TForm1::kWithSourceId,
        TForm1::kHeaderId, TForm1::kSelectId}) {
    next = GetNextDlgTabItem(window, next, FALSE);
    EXPECT_EQ(next, Control(id)) << id;
  }

  // Widened by 100 pixels: the Search button and the result encoding follow the right edge.
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(ClientRectOf(Control(TForm1::kSearchId), window).left, search.left + 100);
  EXPECT_EQ(ClientRectOf(Control(TForm1::kEncodingId), window).left, encoding.left + 100);
}

// A label is drawn whole: a Chinese glyph comes from a linked font that reaches below the
// line of the window's font, and a label as high as that line alone cut off its last rows (one
// at 96 dpi, two at 144).
TEST_F(Win32WindowTest, TheLabelsShowTheirTextUncut) {
  for (const int dpi : {96, 144}) {
    RECT frame{};
    GetWindowRect(form_->Window(), &frame);
    SendMessageW(form_->Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&frame));
    for (const TForm1::ControlId id :
         {TForm1::kLabelId, TForm1::kEncodingLabelId, TForm1::kFormatLabelId}) {
      HWND label = Control(id);
      RECT client{};
      GetClientRect(label, &client);
      const auto [first, end] = InkRows(label);
      SCOPED_TRACE(std::to_string(dpi) + " dpi: " + TextOf(label) + " " + std::to_string(first) +
                   ".." + std::to_string(end) + " of " + std::to_string(client.bottom));
      EXPECT_GT(end, first) << "no text drawn";
      EXPECT_GT(first, 0) << "cut at the top";
      EXPECT_LT(end, client.bottom) << "cut at the bottom";
    }
  }
}

TEST_F(Win32WindowTest, SearchChecksTheSelectionThenTheKeyword) {
  Click(TForm1::kSearchId);  // nothing chosen, nothing typed: only the selection is named
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L" \t ");
  Click(TForm1::kSearchId);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"请选择文件！", "请输入关键字！"}));
  EXPECT_TRUE(Idle());
}

TEST_F(Win32WindowTest, ARunWritesTheResultLogsAndOpensNotepad) {
  chosen_ = std::vector<std::string>{temp_ / "甲.csv", temp_ / "gone.csv"};
  Click(TForm1::kSelectId);
  Type(L" 张三 ");
  Click(TForm1::kSearchId);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_TRUE(Idle());
  const std::string log = Log();
  for (const char* part :
       {"正在搜索 甲.csv", "搜索到 1 个结果。", "搜索结束！", "共搜索到 1 个结果。"}) {
    EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
  }
  ASSERT_EQ(editor_.size(), 1u);
  const std::wstring prefix = L"notepad.exe \"" + WideText::FromUtf8(temp_ / "搜索结果\\");
  ASSERT_TRUE(editor_[0].starts_with(prefix)) << WideText::ToUtf8(editor_[0]);
  const std::string result = WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14));
  EXPECT_EQ(TempFolder::ReadFile(result), "1,\xD5\xC5\xC8\xFD\r\n");
}

// Excel 工作簿 picked in 结果格式: the run writes a workbook, named .xlsx, and hands it to the
// shell's program for workbooks rather than to Notepad.
TEST_F(Win32WindowTest, AWorkbookResultGoesToTheSystemsProgramForIt) {
  HWND format = Control(TForm1::kFormatId);
  ASSERT_EQ(SendMessageW(format, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(format, CB_GETCURSEL, 0, 0), 0) << "CSV for a user who never chose";
  SendMessageW(format, CB_SETCURSEL, 1, 0);
  SendMessageW(form_->Window(), WM_COMMAND, MAKEWPARAM(TForm1::kFormatId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(format));
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  Click(TForm1::kSearchId);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(editor_.empty()) << "Notepad is not asked";
  ASSERT_EQ(platform_.opened.size(), 1u);
  const std::string& result = platform_.opened[0];
  EXPECT_TRUE(result.starts_with(temp_ / "搜索结果\\")) << result;
  EXPECT_TRUE(result.ends_with(".xlsx")) << result;
  EXPECT_TRUE(TempFolder::ReadFile(result).starts_with("PK\x03\x04")) << "a zip";
  EXPECT_NE(Log().find("结果文件：" + result), std::string::npos) << Log();
}

TEST_F(Win32WindowTest, StopAndCloseArriveThroughTheRunsEventProcessing) {
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  // A click on Stop waiting in the queue: the run meets it at its first event point.
  PostMessageW(form_->Window(), WM_COMMAND, TForm1::kSearchId, 0);
  Click(TForm1::kSearchId);
  EXPECT_TRUE(Idle());
  EXPECT_NE(Log().find("已停止。\r\n"), std::string::npos);
  EXPECT_NE(Log().find("搜索结束！\r\n"), std::string::npos);
  EXPECT_NE(Log().find("停止前共搜索到 0 个结果。"), std::string::npos);
  EXPECT_TRUE(editor_.empty());

  // Closing during a run stops it, and the window goes once the run has cleaned up.
  PostMessageW(form_->Window(), WM_CLOSE, 0, 0);
  Click(TForm1::kSearchId);
  EXPECT_FALSE(IsWindow(form_->Window()));
  EXPECT_TRUE(editor_.empty());
}

TEST_F(Win32WindowTest, AFailedRunEndsInTheErrorBox) {
  // The program's folder is a file: the result folder cannot be made below it.
  TempFolder::WriteFile(temp_ / "not-a-folder", "x");
  form_.reset();
  form_ =
      std::make_unique<TForm1>(platform_, Services(), temp_ / "not-a-folder" + "\\", Recorder());
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  Click(TForm1::kSearchId);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].starts_with("error: " + temp_ / "not-a-folder\\搜索结果: ")) << boxes_[0];
  EXPECT_TRUE(Idle());
}

TEST_F(Win32WindowTest, EnterInTheKeywordFieldSearches) {
  SetFocus(Control(TForm1::kKeywordId));
  MSG enter{Control(TForm1::kKeywordId), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  form_->Dispatch(enter);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"请选择文件！"}));
}

TEST_F(Win32WindowTest, DroppedFilesBecomeTheSelection) {
  const std::vector<std::wstring> paths = {WideText::FromUtf8(temp_ / "甲.csv")};
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
              list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  SendMessageW(form_->Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  EXPECT_EQ(form_->Logic().Selection(), (std::vector<std::string>{temp_ / "甲.csv"}));
}

// Handles what is waiting in the queue, as the program's loop would.
void Pump(TForm1& form) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) form.Dispatch(message);
}

void ShowActive(TForm1& form) {
  ShowWindow(form.Window(), SW_SHOW);
  SetForegroundWindow(form.Window());
  SetActiveWindow(form.Window());
  Pump(form);
}

// Closes the message box titled "Lumvex" once it is up (a thread timer, run by the box's loop).
void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Lumvex");
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// The system's message box, shown for real and answered a moment later, as a user would.
TForm1::Dialogs RealBoxes(std::vector<std::string>& shown) {
  TForm1::Dialogs dialogs = TForm1::SystemDialogs();
  dialogs.message = [&shown](HWND owner, const std::string& text, bool) {
    shown.push_back(text);
    SetTimer(nullptr, 0, 100, &CloseTheBox);
    MessageBoxW(owner, WideText::FromUtf8(text).c_str(), L"Lumvex", MB_OK);
  };
  return dialogs;
}

struct FocusCase {
  const char* name;
  // Takes the focus away from the window and gives it back, as the user's action would.
  std::function<void(TForm1& form)> awayAndBack;
};

// As a dialog does, and where the Qt window starts: the file button has the focus at first, and
// the control that had it gets it back after a message box or another program had it.
TEST_F(Win32WindowTest, TheFocusStartsOnTheFileButtonAndComesBackToItsControl) {
  std::vector<std::string> shown;
  form_ = std::make_unique<TForm1>(platform_, Services(), temp_.Path() + "\\", RealBoxes(shown));
  ShowActive(*form_);
  EXPECT_EQ(GetFocus(), Control(TForm1::kSelectId));

  const std::vector<FocusCase> cases = {
      {"a message box",
       [](TForm1& form) {
         // Enter with no file chosen: "请选择文件！".
         MSG enter{form.Control(TForm1::kKeywordId), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
         form.Dispatch(enter);
       }},
      {"another program's window",
       [](TForm1& form) {
         HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                      0, 200, 100, nullptr, nullptr, nullptr, nullptr);
         SetForegroundWindow(other);
         Pump(form);
         EXPECT_NE(GetFocus(), form.Control(TForm1::kKeywordId));
         DestroyWindow(other);
         ShowActive(form);
       }},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetFocus(Control(TForm1::kKeywordId));
    c.awayAndBack(*form_);
    Pump(*form_);
    EXPECT_EQ(GetFocus(), Control(TForm1::kKeywordId));
  }
  EXPECT_EQ(shown, std::vector<std::string>{"请选择文件！"});
}

// Enter in the keyword field starts the run and disables the field: 停止 takes the focus, so the
// Escape key, which goes to the focused control, stops the run.
TEST_F(Win32WindowTest, EscapeStopsARunStartedWithEnter) {
  TempFolder::WriteFile(temp_ / "乙.csv", "3,\xD5\xC5\xC8\xFD\r\n");
  chosen_ = std::vector<std::string>{temp_ / "甲.csv", temp_ / "乙.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  ShowActive(*form_);
  SetFocus(Control(TForm1::kKeywordId));
  HWND focusInRun = nullptr;
  platform_.beforeOpen = [&] {
    if (focusInRun != nullptr) return;
    focusInRun = GetFocus();
    // Where the system puts a key pressed now.
    PostMessageW(focusInRun, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  MSG enter{Control(TForm1::kKeywordId), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  form_->Dispatch(enter);

  EXPECT_EQ(focusInRun, Control(TForm1::kSearchId));
  EXPECT_TRUE(Idle());
  EXPECT_NE(Log().find("已停止。"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("正在搜索 乙.csv"), std::string::npos);
  EXPECT_TRUE(editor_.empty());
  EXPECT_EQ(GetFocus(), Control(TForm1::kKeywordId)) << "ready for the next keyword";
}

// The second click of a double-click on 搜索 lands on 停止 within the system's double-click time:
// the run goes on to its end.
TEST_F(Win32WindowTest, ADoubleClickOnSearchSearchesAndDoesNotStop) {
  clockStep_ = 0;
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  HWND search = Control(TForm1::kSearchId);
  PostMessageW(search, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(search, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Click(TForm1::kSearchId);

  EXPECT_TRUE(Idle());
  EXPECT_EQ(Log().find("已停止。"), std::string::npos) << Log();
  EXPECT_NE(Log().find("共搜索到 1 个结果。"), std::string::npos) << Log();
  EXPECT_EQ(editor_.size(), 1u);
}

// No smaller than designed, as the Qt window: the keyword field and 搜索 would overlap.
TEST_F(Win32WindowTest, CannotBeMadeSmallerThanItsDesignedSize) {
  HWND window = form_->Window();
  const int dpi = form_->Dpi();
  SetWindowPos(window, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, WindowLayout::Scale(386, dpi));
  EXPECT_EQ(client.bottom, WindowLayout::Scale(291, dpi));

  MINMAXINFO limits{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(limits.ptMinTrackSize.x, frame.right - frame.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, frame.bottom - frame.top);
}

// On a screen of 1.5 times the density and more the logo drawn at twice the size, scaled, is
// sharper than the logo scaled up; the window follows the screen it is moved to.
TEST_F(Win32WindowTest, TheBannerAtTwiceTheSizeOnDenseScreens) {
  struct Step {
    int dpi;
    int bannerWidth;
  };
  for (const Step& step : {Step{96, 185}, Step{144, 370}, Step{192, 370}, Step{120, 185}}) {
    SCOPED_TRACE(step.dpi);
    RECT frame{};
    GetWindowRect(form_->Window(), &frame);
    SendMessageW(form_->Window(), WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi),
                 reinterpret_cast<LPARAM>(&frame));
    EXPECT_EQ(form_->Dpi(), step.dpi);
    EXPECT_TRUE(form_->HasBanner());
    EXPECT_EQ(form_->BannerWidth(), step.bannerWidth);
  }
}

// Puts the text on the clipboard and pastes it into the control, as Ctrl+V does.
void Paste(HWND owner, HWND control, const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  SendMessageW(control, WM_PASTE, 0, 0);
}

// A pasted keyword is searched whole however long it is, never cut to what an edit control keeps
// unless told otherwise; several pasted lines (a column copied from Excel), which a one-line edit
// would cut to the first, are a list: they leave the field for the keyword list and are counted
// on the list button.
TEST_F(Win32WindowTest, APastedKeywordIsSearchedWholeOrTakenAsTheList) {
  struct Case {
    const char* name;
    std::wstring keyword;
    std::wstring fieldAfter;
    std::string listCaption;
    std::string result;
  };
  const std::wstring first(32767, L'k');
  const std::wstring all = first + std::wstring(7233, L'w');  // 40,000 characters
  const std::string allBytes(all.begin(), all.end());
  TempFolder::WriteFile(temp_ / "long.csv",
                        "A," + allBytes + "\r\nB," + std::string(first.begin(), first.end()) +
                            "\r\n1,\xCD\xF5\xD0\xE3\xD3\xA2\r\n2,\xC0\xEE\xCB\xC4\r\n");
  chosen_ = std::vector<std::string>{temp_ / "long.csv"};
  Click(TForm1::kSelectId);
  const std::vector<Case> cases = {
      {"40,000 characters", all, all, "列表…", "A," + allBytes + "\r\n"},
      {"a column from Excel", L"王秀英\r\n李四\r\n", L"", "列表(2)",
       "1,\xCD\xF5\xD0\xE3\xD3\xA2\r\n2,\xC0\xEE\xCB\xC4\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor_.clear();
    boxes_.clear();
    Type(L"");
    Paste(form_->Window(), Control(TForm1::kKeywordId), c.keyword);
    EXPECT_TRUE(TextOf(Control(TForm1::kKeywordId)) == WideText::ToUtf8(c.fieldAfter))
        << "the field keeps it all, or gives up the lines";
    EXPECT_EQ(TextOf(Control(TForm1::kListId)), c.listCaption);
    Click(TForm1::kSearchId);

    EXPECT_TRUE(Idle());
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(editor_.size(), 1u);
    const std::string result = WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14));
    EXPECT_EQ(TempFolder::ReadFile(result), c.result);
    DeleteFileW(WideText::FromUtf8(result).c_str());  // the next run in the same second
  }
}

// The log's context menu: the edit's entries that work on a read-only log, then the two that lead
// to the last result file (Notepad, Explorer with the file selected).
TEST_F(Win32WindowTest, TheLogMenuOpensTheLastResultAndShowsItInItsFolder) {
  HWND memo = Control(TForm1::kMemoId);
  RECT place{};
  GetWindowRect(memo, &place);
  const LPARAM at = MAKELPARAM(place.left + 5, place.top + 5);
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), at);
  using Entries = std::vector<std::pair<std::string, bool>>;
  ASSERT_EQ(menus_.size(), 1u);
  EXPECT_EQ(menus_[0], (Entries{{"复制(&C)", false},
                                {"全选(&A)", true},
                                {"打开结果文件", false},
                                {"打开所在文件夹", false},
                                {"复制未找到的关键字", false}}));

  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  Click(TForm1::kSearchId);
  ASSERT_EQ(editor_.size(), 1u);
  const std::string result = WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14));

  menuChoice_ = TForm1::kOpenResultId;
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), at);
  const std::string name = result.substr(result.find_last_of('\\') + 1);
  EXPECT_EQ(menus_.back(), (Entries{{"复制(&C)", false},
                                    {"全选(&A)", true},
                                    {"打开结果文件（" + name + "）", true},
                                    {"打开所在文件夹", true},
                                    {"复制未找到的关键字", false}}));
  EXPECT_EQ(editor_, (std::vector<std::wstring>{editor_[0], editor_[0]}));

  menuChoice_ = TForm1::kShowFolderId;
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), at);
  EXPECT_EQ(shown_, std::vector<std::string>{result});

  menuChoice_ = TForm1::kSelectAllId;
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), at);
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(memo)));
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), at);
  EXPECT_EQ(menus_.back().front(), (std::pair<std::string, bool>{"复制(&C)", true}));
}

// The clipboard's text, or "(none)".
std::string ClipboardText(HWND owner) {
  if (!OpenClipboard(owner)) return "(not opened)";
  std::string text = "(none)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = WideText::ToUtf8(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// A column copied from Excel (CR LF, blanks around a name, a name twice, a blank line at the end)
// pasted into the list editor is counted there and on the list button and searched with the field
// left blank; a GBK .csv loaded into the editor gives its first column, quoted or not. Cancelled,
// the editor leaves the list as it was.
TEST_F(Win32WindowTest, TheListEditorTakesAnExcelColumnOrAFilesFirstColumn) {
  TempFolder::WriteFile(
      temp_ / "乙.csv",
      "1,\xCD\xF5\xD0\xE3\xD3\xA2\r\n2,\xC0\xEE\xCB\xC4\r\n3,\xD5\xC5\xC8\xFD\r\n");
  // 姓名,电话 / "王秀英",13800000000 / 李四,13900000000 as Excel saves a CSV on a Chinese
  // Windows: its first row is the columns' titles.
  TempFolder::WriteFile(
      temp_ / "名单.csv",
      "\xD0\xD5\xC3\xFB,\xB5\xE7\xBB\xB0\r\n"
      "\"\xCD\xF5\xD0\xE3\xD3\xA2\",13800000000\r\n\xC0\xEE\xCB\xC4,13900000000\r\n");
  chosen_ = std::vector<std::string>{temp_ / "乙.csv"};
  Click(TForm1::kSelectId);
  const auto countOf = [](HWND dialog) {
    return TextOf(GetDlgItem(dialog, KeywordListDialog::kCountId));
  };
  const auto press = [](HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  };
  std::vector<std::string> counts;
  useEditor_ = [&](HWND dialog) {
    EXPECT_EQ(TextOf(dialog), "关键字列表");
    counts.push_back(countOf(dialog));
    Paste(dialog, GetDlgItem(dialog, KeywordListDialog::kListId),
          L"王秀英\r\n李四 \r\n\t张三\r\n王秀英\r\n\r\n");
    counts.push_back(countOf(dialog));
    press(dialog, IDOK);
  };
  Click(TForm1::kListId);
  EXPECT_EQ(counts, (std::vector<std::string>{"共 0 个关键字", "共 3 个关键字"}));
  EXPECT_EQ(TextOf(Control(TForm1::kListId)), "列表(3)");
  Type(L" ");
  Click(TForm1::kSearchId);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ASSERT_EQ(editor_.size(), 1u);
  EXPECT_EQ(TempFolder::ReadFile(WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14))),
            "1,\xCD\xF5\xD0\xE3\xD3\xA2\r\n2,\xC0\xEE\xCB\xC4\r\n3,\xD5\xC5\xC8\xFD\r\n");
  EXPECT_NE(Log().find("关键字列表：共 3 个关键字。"), std::string::npos) << Log();

  keywordFile_ = temp_ / "名单.csv";
  std::string loaded;
  std::string kept;
  std::string caption;
  useEditor_ = [&](HWND dialog) {
    press(dialog, KeywordListDialog::kLoadId);
    loaded = TextOf(GetDlgItem(dialog, KeywordListDialog::kListId));
    counts.push_back(countOf(dialog));
    caption = TextOf(GetDlgItem(dialog, KeywordListDialog::kKeepHeaderId));
    // Ticking the box reads the file again with its title row.
    press(dialog, KeywordListDialog::kKeepHeaderId);
    kept = TextOf(GetDlgItem(dialog, KeywordListDialog::kListId));
    press(dialog, IDCANCEL);
  };
  Click(TForm1::kListId);
  EXPECT_EQ(loaded, "王秀英\r\n李四\r\n");
  EXPECT_EQ(counts.back(), "共 2 个关键字");
  EXPECT_EQ(caption, "保留第一行“姓名”（标题行）");
  EXPECT_EQ(kept, "姓名\r\n王秀英\r\n李四\r\n");
  EXPECT_EQ(TextOf(Control(TForm1::kListId)), "列表(3)") << "cancelled: the list stays";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// 忽略大小写: off at the start, the search exact; ticked, A-Z and a-z match either case.
TEST_F(Win32WindowTest, TheLetterCaseBoxFoldsAsciiLetters) {
  TempFolder::WriteFile(temp_ / "单.csv", "1,DD2024-001\r\n2,dd2024-002\r\n");
  chosen_ = std::vector<std::string>{temp_ / "单.csv"};
  Click(TForm1::kSelectId);
  Type(L"dd2024");
  std::vector<std::string> results;
  for (int round = 0; round < 2; ++round) {
    editor_.clear();
    Click(TForm1::kSearchId);
    ASSERT_EQ(editor_.size(), 1u);
    const std::string result = WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14));
    results.push_back(TempFolder::ReadFile(result));
    DeleteFileW(WideText::FromUtf8(result).c_str());  // the next run in the same second
    Click(TForm1::kIgnoreCaseId);
  }
  EXPECT_EQ(results,
            (std::vector<std::string>{"2,dd2024-002\r\n", "1,DD2024-001\r\n2,dd2024-002\r\n"}));
}

// After a list search the log names twenty keywords that found nothing; the log's menu copies all
// of them, one a line.
TEST_F(Win32WindowTest, TheLogMenuCopiesEveryKeywordThatFoundNothing) {
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  std::wstring list = L"张三\r\n";
  std::string absent;
  for (int i = 101; i <= 125; ++i) {
    list.append(L"无名").append(std::to_wstring(i)).append(L"\r\n");
    absent.append("无名").append(std::to_string(i)).append("\r\n");
  }
  useEditor_ = [&](HWND dialog) {
    SetDlgItemTextW(dialog, KeywordListDialog::kListId, list.c_str());
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  };
  Click(TForm1::kListId);
  Click(TForm1::kSearchId);
  EXPECT_NE(Log().find("列表中的 26 个关键字有 25 个没有搜索到结果：无名101、"), std::string::npos)
      << Log();

  HWND memo = Control(TForm1::kMemoId);
  RECT place{};
  GetWindowRect(memo, &place);
  menuChoice_ = TForm1::kCopyUnmatchedId;
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo),
               MAKELPARAM(place.left + 5, place.top + 5));
  ASSERT_FALSE(menus_.empty());
  EXPECT_EQ(menus_.back().back(), (std::pair<std::string, bool>{"复制未找到的关键字", true}));
  EXPECT_EQ(ClipboardText(form_->Window()), absent);
}

struct EncodingPickCase {
  const char* name;
  std::vector<WPARAM> keys;  // pressed on the choice
  int chosen;
  std::optional<std::string> saved;  // in the registry
  std::string result;
};

// The choice is kept in the registry: after a restart the window shows it chosen and its runs
// write in it. A user who never picked gets auto, which beside a UTF-8 file writes UTF-8 with the
// mark. The test keeps the choice under a key of its own, never the user's.
TEST_F(Win32WindowTest, TheResultEncodingIsKeptInTheRegistryAcrossARestart) {
  const std::wstring key = L"Software\\Lumvex-test-" + std::to_wstring(GetCurrentProcessId());
  const RegistrySettings settings(key);
  // 3,张三 in UTF-8, with enough characters to tell a UTF-8 file, beside 甲.csv's 1,张三 in GBK.
  const std::string utf8 = "3,张三,一二三四五六\r\n";
  TempFolder::WriteFile(temp_ / "乙.csv", utf8);
  const std::string gbk = "1,\xD5\xC5\xC8\xFD\r\n";
  const std::string converted =
      "\xEF\xBB\xBF"
      "1,张三\r\n" +
      utf8;
  const std::vector<EncodingPickCase> cases = {
      {"nothing picked", {}, 0, std::nullopt, converted},
      {"the lines' own bytes", {VK_DOWN}, 1, "original", gbk + utf8},
      {"the legacy code page",
       {VK_DOWN, VK_DOWN},
       2,
       "legacy",
       gbk + "3,\xD5\xC5\xC8\xFD,\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\r\n"},
      {"UTF-8 with the mark", {VK_END}, 3, "utf-8-bom", converted},
      {"back to auto", {VK_END, VK_HOME}, 0, "auto", converted},
  };
  const auto restart = [&] {
    form_.reset();
    WindowServices services = Services();
    services.loadSetting = [&settings](const std::string& name) { return settings.Load(name); };
    services.saveSetting = [&settings](const std::string& name, const std::string& value) {
      settings.Save(name, value);
    };
    form_ =
        std::make_unique<TForm1>(platform_, std::move(services), temp_.Path() + "\\", Recorder());
  };
  for (const EncodingPickCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    restart();
    HWND choice = Control(TForm1::kEncodingId);
    EXPECT_EQ(SendMessageW(choice, CB_GETCURSEL, 0, 0), 0);
    SetFocus(choice);
    for (const WPARAM pressed : c.keys) SendMessageW(choice, WM_KEYDOWN, pressed, 0);

    restart();
    choice = Control(TForm1::kEncodingId);
    std::vector<std::string> entries;
    for (LRESULT i = 0; i < SendMessageW(choice, CB_GETCOUNT, 0, 0); ++i) {
      wchar_t text[64] = {};
      SendMessageW(choice, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(WideText::ToUtf8(text));
    }
    EXPECT_EQ(entries,
              (std::vector<std::string>{"自动", "原样", "旧代码页（CP936）", "UTF-8（带 BOM）"}));
    EXPECT_EQ(SendMessageW(choice, CB_GETCURSEL, 0, 0), c.chosen);
    EXPECT_EQ(settings.Load("ResultEncoding"), c.saved);
    chosen_ = std::vector<std::string>{temp_ / "甲.csv", temp_ / "乙.csv"};
    Click(TForm1::kSelectId);
    Type(L"张三");
    editor_.clear();
    Click(TForm1::kSearchId);

    ASSERT_EQ(editor_.size(), 1u);
    const std::string result = WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14));
    EXPECT_EQ(TempFolder::ReadFile(result), c.result);
    // The next case's run may come in the same second: it must not append to this file.
    DeleteFileW(WideText::FromUtf8(result).c_str());
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// The list button names the keywords searched in its tooltip, the first five and then how many
// there are; 清空列表 in the editor, confirmed, drops the list, and the button is itself again.
TEST_F(Win32WindowTest, TheListButtonNamesTheListUntilTheEditorClearsIt) {
  const auto tooltip = [this] {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form_->Window();
    tool.uId = reinterpret_cast<UINT_PTR>(Control(TForm1::kListId));
    tool.lpszText = text;
    SendMessageW(form_->Tooltips(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return WideText::ToUtf8(text);
  };
  const std::string own = WindowTexts::kListTooltip;
  EXPECT_EQ(tooltip(), own);
  std::string clearCaption;
  useEditor_ = [&](HWND dialog) {
    SetDlgItemTextW(dialog, KeywordListDialog::kListId,
                    L"张三\r\n李四\r\n王五\r\n赵六\r\n钱七\r\n孙八");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  };
  Click(TForm1::kListId);
  Type(L"周九");
  EXPECT_EQ(TextOf(Control(TForm1::kListId)), "列表(7)");
  EXPECT_EQ(tooltip(), "搜索的关键字：张三、李四、王五、赵六、钱七 等 7 个\n" + own);

  useEditor_ = [&](HWND dialog) {
    clearCaption = TextOf(GetDlgItem(dialog, KeywordListDialog::kClearId));
    SendMessageW(GetDlgItem(dialog, KeywordListDialog::kClearId), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  };
  Click(TForm1::kListId);
  EXPECT_EQ(clearCaption, "清空列表");
  EXPECT_EQ(TextOf(Control(TForm1::kListId)), "列表…");
  EXPECT_EQ(tooltip(), own);
}

struct Win32PlaceCase {
  const char* name;
  std::optional<std::string> saved;
  std::optional<RECT> opens;  // the window's rectangle; nothing: where a first start puts it
};

// The window opens where it was closed last time (the setting kept in the registry), at its
// designed size and placement the first time and when no monitor shows the kept place any more;
// closed, it keeps where it stands.
TEST_F(Win32WindowTest, OpensWhereItWasClosedWhileAMonitorShowsIt) {
  RECT designed{};
  GetWindowRect(form_->Window(), &designed);
  std::map<std::string, std::string> settings;
  const auto restart = [&] {
    form_.reset();
    WindowServices services = Services();
    services.loadSetting = [&settings](const std::string& name) -> std::optional<std::string> {
      const auto found = settings.find(name);
      if (found == settings.end()) return std::nullopt;
      return found->second;
    };
    services.saveSetting = [&settings](const std::string& name, const std::string& value) {
      settings[name] = value;
    };
    form_ =
        std::make_unique<TForm1>(platform_, std::move(services), temp_.Path() + "\\", Recorder());
  };
  const std::vector<Win32PlaceCase> cases = {
      {"the first start", std::nullopt, std::nullopt},
      {"moved and made bigger", "60,40,700,500", RECT{60, 40, 760, 540}},
      {"on a monitor since removed", "-5000,40,700,500", std::nullopt},
      {"no place", "60;40;700;500", std::nullopt},
  };
  for (const Win32PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.clear();
    if (c.saved) settings["WindowPlace"] = *c.saved;
    restart();
    RECT opened{};
    GetWindowRect(form_->Window(), &opened);
    EXPECT_EQ(Show(opened), Show(c.opens.value_or(designed)));

    SetWindowPos(form_->Window(), nullptr, 30, 20, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(form_->Window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(form_->Window()));
    EXPECT_EQ(settings["WindowPlace"], "30,20,640,480");
    restart();
    GetWindowRect(form_->Window(), &opened);
    EXPECT_EQ(Show(opened), "30,20 640x480");
  }
}

}  // namespace
}  // namespace lumvex
