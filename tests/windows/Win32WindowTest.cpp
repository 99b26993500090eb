// The Win32 window driven in-process under Wine: its layout at the system's DPI and scaled, its
// texts and tab order, the Search button's checks in order, a run on real files, a stop, the
// error box, Enter in the keyword field, dropped files and closing during a run. Message boxes
// and the chooser are recorded instead of shown.

#include "ui/win32/TForm1.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/common/SearchableFiles.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCodePage.h"
#include "platform/windows/WindowsPlatform.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

// The length excludes the terminating null, so the buffer gets one more character and is then cut
// to the count GetWindowTextW returns. An empty control yields an empty string.
std::string TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return WideText::ToUtf8(text);
}

// GetWindowRect answers in screen coordinates. MapWindowPoints takes the RECT as two points, hence
// the 2, and moves both corners into the parent's client area, where the layout's rectangles can
// be compared.
RECT ClientRectOf(HWND control, HWND parent) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Position and size for failure messages: {49, 78, 297, 99} becomes "49,78 248x21".
std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// Members are destroyed in reverse order, so editor_ stands before platform_, whose launcher
// writes into it, and temp_ outlives them all.
class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // 1,张三 / 2,李四 in GBK.
    TempFolder::WriteFile(temp_ / "甲.csv", "1,\xD5\xC5\xC8\xFD\r\n2,\xC0\xEE\xCB\xC4\r\n");
    // The form is built after COM is initialised and gets the folder with its trailing backslash;
    // results are expected in a folder below it.
    form_ = std::make_unique<TForm1>(platform_, Services(), temp_.Path() + "\\", Recorder());
  }
  // The form goes first, then the messages it left, and COM last, mirroring SetUp.
  void TearDown() override {
    form_.reset();
    // A window closed by the test leaves WM_QUIT behind; the next test's runs must not meet it.
    MSG left;
    // PeekMessageW returns nonzero for WM_QUIT too, unlike GetMessageW, so the loop runs until the
    // thread's queue is empty.
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    CoUninitialize();
  }

  // The code page is fixed at 936 so that the GBK test file reads the same whatever the system's
  // setting. Opening code pages and listing files use the real functions.
  WindowServices Services() {
    WindowServices services;
    services.codePageName = [] { return std::string("936"); };
    services.openCodePage = &WindowsCodePage::Open;
    services.searchableFilesIn = &SearchableFilesIn;
    return services;
  }

  // Both callbacks capture the fixture and read or write it when called, so a test must set
  // chosen_ before it clicks the select button. Error boxes are stored with an "error: " prefix
  // that tells them from plain ones.
  TForm1::Dialogs Recorder() {
    return TForm1::Dialogs{
        [this](HWND, const std::string& text, bool error) {
          boxes_.push_back((error ? "error: " : "") + text);
        },
        [this](HWND) { return chosen_; },
    };
  }

  HWND Control(TForm1::ControlId id) { return form_->Control(id); }
  // SendMessageW returns only when the click has been handled. A click on Search therefore covers
  // the whole run, and tests can check the outcome on the next line.
  void Click(TForm1::ControlId id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  void Type(const std::wstring& text) { SetWindowTextW(Control(TForm1::kKeywordId), text.c_str()); }
  std::string Log() { return TextOf(Control(TForm1::kMemoId)); }
  // The caption counts as well as the enabled state, because the same button serves as Stop during
  // a run.
  bool Idle() {
    return IsWindowEnabled(Control(TForm1::kSelectId)) &&
           IsWindowEnabled(Control(TForm1::kKeywordId)) &&
           IsWindowEnabled(Control(TForm1::kSearchId)) &&
           TextOf(Control(TForm1::kSearchId)) == "搜索";
  }

  TempFolder temp_;
  std::vector<std::wstring> editor_;
  // The launcher's command line is kept in editor_ and no process is started; a test reads from it
  // which file would have been opened.
  WindowsPlatform platform_{NotepadLauncher(L"notepad.exe", [this](const std::wstring& line) {
    editor_.push_back(line);
    return true;
  })};
  std::vector<std::string> boxes_;
  std::optional<std::vector<std::string>> chosen_;
  std::unique_ptr<TForm1> form_;
};

TEST(Win32LayoutTest, ScalesWithTheDpiAndFollowsTheAnchors) {
  struct Case {
    // The rectangles hold edges, not sizes. Positions and sizes are scaled separately with halves
    // rounded up: at 144 dpi the search button's left is 303 * 1.5 = 454.5, so 455, and its width
    // 75 * 1.5 = 112.5, so 113. The right edge is thus 568, not the 567 that scaling 378 would
    // give.
    const char* name;
    int width, height, dpi;
    RECT keyword, search, memo, strip;
  };
  const std::vector<Case> cases = {
      {"as designed",
       386,
       291,
       96,
       {49, 78, 297, 99},
       {303, 76, 378, 101},
       {0, 107, 386, 291},
       {0, 0, 386, 38}},
      {"150%",
       579,
       437,
       144,
       {74, 117, 446, 149},
       {455, 114, 568, 152},
       {0, 161, 579, 437},
       {0, 0, 579, 57}},
      // Wider and taller: the right-anchored button follows the edge, the field and the strip
      // widen, the log grows both ways; the left-anchored controls stay.
      {"resized",
       486,
       391,
       96,
       {49, 78, 397, 99},
       {403, 76, 478, 101},
       {0, 107, 486, 391},
       {0, 0, 486, 38}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Win32Layout layout = Win32Layout::For(c.width, c.height, c.dpi);
    EXPECT_TRUE(Same(layout.keyword, c.keyword)) << Show(layout.keyword);
    EXPECT_TRUE(Same(layout.search, c.search)) << Show(layout.search);
    EXPECT_TRUE(Same(layout.memo, c.memo)) << Show(layout.memo);
    EXPECT_TRUE(Same(layout.strip, c.strip)) << Show(layout.strip);
    const auto at = [&](int length) { return Win32Layout::Scale(length, c.dpi); };
    // Select and logo are computed from the dpi alone, so the resized case proves that they ignore
    // the window's size.
    EXPECT_TRUE(Same(layout.select, RECT{at(49), at(44), at(49) + at(144), at(44) + at(25)}))
        << Show(layout.select);
    EXPECT_TRUE(Same(layout.logo,
                     RECT{0, 0, Win32Layout::Scale(185, c.dpi), Win32Layout::Scale(38, c.dpi)}));
  }
}

TEST_F(Win32WindowTest, ShowsTheLayoutTextsAndTabOrderAtTheSystemDpi) {
  HWND window = form_->Window();
  EXPECT_EQ(TextOf(window), "Lumvex V1.0");
  RECT client{};
  GetClientRect(window, &client);
  const int dpi = form_->Dpi();
  EXPECT_EQ(client.right, Win32Layout::Scale(386, dpi));
  EXPECT_EQ(client.bottom, Win32Layout::Scale(291, dpi));
  // The expected places come from the real client size and the form's own dpi, so the test holds
  // at whatever dpi the system reports.
  const Win32Layout layout = Win32Layout::For(client.right, client.bottom, dpi);
  const std::vector<std::pair<TForm1::ControlId, RECT>> places = {
      {TForm1::kLabelId, layout.label},     {TForm1::kSelectId, layout.select},
      {TForm1::kKeywordId, layout.keyword}, {TForm1::kSearchId, layout.search},
      {TForm1::kMemoId, layout.memo},       {TForm1::kProgressId, layout.progress},
  };
  for (const auto& [id, rect] : places) {
    EXPECT_TRUE(Same(ClientRectOf(Control(id), window), rect))
        << id << ": " << Show(ClientRectOf(Control(id), window)) << " instead of " << Show(rect);
  }
  EXPECT_EQ(TextOf(Control(TForm1::kLabelId)), "关键字");
  EXPECT_EQ(TextOf(Control(TForm1::kSelectId)), "选择要搜索的文件..");
  EXPECT_EQ(TextOf(Control(TForm1::kSearchId)), "搜索");
  EXPECT_EQ(TextOf(Control(TForm1::kKeywordId)), "");
  EXPECT_EQ(Log(),
            "\r\n程序可一次从多个文本文件中搜索含有关键字的行。\r\n\r\n若搜索结果不为空，则保存并打"
            "开之。");
  EXPECT_TRUE(form_->HasBanner());
  EXPECT_FALSE(IsWindowVisible(Control(TForm1::kProgressId)));

  const LONG memo = GetWindowLongW(Control(TForm1::kMemoId), GWL_STYLE);
  // Comparing with the full mask requires all four styles; a plain nonzero test would pass with
  // just one.
  EXPECT_EQ(memo & (ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL),
            ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL);
  EXPECT_EQ(memo & WS_TABSTOP, 0);
  // Tab goes btnSelect, edtKeyword, btnSearch and round again; the log is skipped.
  HWND next = Control(TForm1::kSelectId);
  for (const TForm1::ControlId id : {TForm1::kKeywordId, TForm1::kSearchId, TForm1::kSelectId}) {
    next = GetNextDlgTabItem(window, next, FALSE);
    EXPECT_EQ(next, Control(id)) << id;
  }

  // Widened by 100 pixels: the Search button follows the right edge.
  RECT frame{};
  GetWindowRect(window, &frame);
  // SWP_NOMOVE makes the two zeros ignored. The borders keep their width, so 100 more on the frame
  // is 100 more client width, and the button is expected to move by exactly that at any dpi.
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(ClientRectOf(Control(TForm1::kSearchId), window).left, layout.search.left + 100);
}

TEST_F(Win32WindowTest, SearchChecksTheSelectionThenTheKeyword) {
  Click(TForm1::kSearchId);  // nothing chosen, nothing typed: only the selection is named
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  // Blanks and tabs alone must count as no keyword.
  Type(L" \t ");
  Click(TForm1::kSearchId);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"请选择文件！", "请输入关键字！"}));
  EXPECT_TRUE(Idle());
}

TEST_F(Win32WindowTest, ARunWritesTheResultLogsAndOpensNotepad) {
  // The second file is never created; the run must still finish without a box and count the one
  // hit from the first.
  chosen_ = std::vector<std::string>{temp_ / "甲.csv", temp_ / "gone.csv"};
  Click(TForm1::kSelectId);
  // The file has no blanks around the name, so a hit shows that the keyword is trimmed.
  Type(L" 张三 ");
  Click(TForm1::kSearchId);
  // The streamed text is evaluated only on failure, when boxes_ has a front element.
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
  // The opening `notepad.exe "` is 13 characters long; taking 14 off the size also drops the
  // closing quote, leaving the bare path.
  const std::string result = WideText::ToUtf8(editor_[0].substr(13, editor_[0].size() - 14));
  EXPECT_EQ(TempFolder::ReadFile(result), "1,\xD5\xC5\xC8\xFD\r\n");
}

TEST_F(Win32WindowTest, StopAndCloseArriveThroughTheRunsEventProcessing) {
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  // A click on Stop waiting in the queue: the run meets it at its first event point.
  PostMessageW(form_->Window(), WM_COMMAND, TForm1::kSearchId, 0);
  // The sent click goes straight to the window procedure, while the posted one stays queued until
  // the run processes messages. Posting must come first, as this call returns only after the run.
  Click(TForm1::kSearchId);
  EXPECT_TRUE(Idle());
  EXPECT_NE(Log().find("搜索结束！"), std::string::npos);
  // A stopped run still logs its end but not the total, which sets it apart from a completed one.
  EXPECT_EQ(Log().find("共搜索到"), std::string::npos);
  EXPECT_TRUE(editor_.empty());

  // Closing during a run stops it, and the window goes once the run has cleaned up.
  PostMessageW(form_->Window(), WM_CLOSE, 0, 0);
  // The selection and keyword from the first half are still in place, so this starts another run,
  // which meets the queued WM_CLOSE.
  Click(TForm1::kSearchId);
  EXPECT_FALSE(IsWindow(form_->Window()));
  EXPECT_TRUE(editor_.empty());
}

TEST_F(Win32WindowTest, AFailedRunEndsInTheErrorBox) {
  // The program's folder is a file: the result folder cannot be made below it.
  TempFolder::WriteFile(temp_ / "not-a-folder", "x");
  // Assigning alone would create the new form before destroying the old one; the reset keeps two
  // windows from existing at once.
  form_.reset();
  form_ =
      std::make_unique<TForm1>(platform_, Services(), temp_ / "not-a-folder" + "\\", Recorder());
  chosen_ = std::vector<std::string>{temp_ / "甲.csv"};
  Click(TForm1::kSelectId);
  Type(L"张三");
  Click(TForm1::kSearchId);
  ASSERT_EQ(boxes_.size(), 1u);
  // Only the start is compared, because the text after the path may differ between systems.
  EXPECT_TRUE(boxes_[0].starts_with("error: " + temp_ / "not-a-folder\\搜索结果: ")) << boxes_[0];
  EXPECT_TRUE(Idle());
}

TEST_F(Win32WindowTest, EnterInTheKeywordFieldSearches) {
  SetFocus(Control(TForm1::kKeywordId));
  // The key press is handed to Dispatch directly, without passing through the queue. The box about
  // the missing selection is the proof that Enter reached the search.
  MSG enter{Control(TForm1::kKeywordId), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  form_->Dispatch(enter);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"请选择文件！"}));
}

TEST_F(Win32WindowTest, DroppedFilesBecomeTheSelection) {
  const std::vector<std::wstring> paths = {WideText::FromUtf8(temp_ / "甲.csv")};
  std::wstring list;
  // Each path ends with a null and one more null closes the list, as DROPFILES requires.
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  // GHND gives movable, zeroed memory, so the header fields not set below are zero. The size is in
  // bytes, hence the factor for wide characters.
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the byte offset from the header's start to the list, which is why the copy below
  // goes through a char pointer.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
              list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The memory handle serves as the HDROP. By the shell's convention the receiver releases it, so
  // the test must not free it.
  SendMessageW(form_->Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  EXPECT_EQ(form_->Logic().Selection(), (std::vector<std::string>{temp_ / "甲.csv"}));
}

}  // namespace
}  // namespace lumvex
