// The Search/Stop button: the checks before a run, the control states through a run, a stop
// clicked from inside the run's event processing, closing the window during a run, and the
// error box after a failed run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/scan/IoError.h"
#include "tests/ui/qt/FormFixture.h"
#include "ui/WindowTexts.h"

namespace lumvex {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Works the form with synthetic events and reads back what a run leaves: control states, log
// lines, result files, boxes and requests to open the editor. A run happens inside ClickSearch(),
// which returns once it is over, so whatever must happen during a run hangs on the platform's
// hooks. Such a hook acts at once or queues events that the run delivers itself when it processes
// events. Queued events arrive in the order they were posted, and the tests rely on this to probe
// the state right after a click or a close. Tables drive the input checks, the failures and the
// pasted keywords.
const QString kNoFiles = QString::fromUtf8("请选择文件！");
const QString kNoKeyword = QString::fromUtf8("请输入关键字！");

struct CheckCase {
  const char* name;
  bool filesChosen;
  QString keyword;
  QString message;  // empty: the run starts
  // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
  // failing case would be shown as raw bytes.
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class SearchChecks : public FormFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SearchChecks, AnswersMissingInputBeforeAnyRun) {
  const CheckCase& c = GetParam();
  // Only the line that is exactly "abc" tells whether the keyword was trimmed before the search.
  const std::string file = WriteInput("a.txt", "abc\r\n\t abc  x\r\nabd\r\n");
  // With filesChosen false the file exists on disk but was never chosen, so the check has to look
  // at the selection. "NothingAtAll" lacks both inputs and expects only the message about files,
  // which fixes the order of the two checks.
  if (c.filesChosen) Choose({QString::fromStdString(file)});
  TypeKeyword(c.keyword);
  ClickSearch();

  EXPECT_EQ(State(), kIdle);
  // An empty message marks the case that passes the checks; the others end here, after making sure
  // that neither a second message nor a log line appeared.
  if (!c.message.isEmpty()) {
    EXPECT_THAT(messages, ElementsAre(c.message));
    EXPECT_TRUE(RunLog().empty()) << "no run may start";
    return;
  }
  EXPECT_TRUE(messages.empty());
  // The trimmed keyword "abc" hits lines one and two. Untrimmed, "\t abc  " would hit only the
  // second line, and the log below would count 1 instead of 2. The hits keep their line ends and
  // leading blanks.
  EXPECT_THAT(ResultContents(), ElementsAre("abc\r\n\t abc  x\r\n"));
  EXPECT_THAT(RunLog(),
              ElementsAre("正在搜索 a.txt", "搜索到 2 个结果。", "搜索结束！",
                          "共搜索到 2 个结果。", StartsWith("结果文件：" + ResultFolder())));
  // An ASSERT, because the next line indexes the vector and must not do so when it is empty.
  ASSERT_EQ(platform.editorRequests.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a "starts with" test: the opened
  // path lies under the result folder.
  EXPECT_EQ(platform.editorRequests[0].rfind(ResultFolder(), 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SearchChecks,
                         ::testing::Values(CheckCase{"NothingAtAll", false, "", kNoFiles},
                                           CheckCase{"NoFilesButKeyword", false, "abc", kNoFiles},
                                           CheckCase{"EmptyKeyword", true, "", kNoKeyword},
                                           CheckCase{"SpacesAndTabs", true, " \t  \t", kNoKeyword},
                                           CheckCase{"SurroundingBlanksTrimmed", true, "\t abc  ",
                                                     ""}),
                         [](const auto& info) { return std::string(info.param.name); });

using SearchRunControl = FormFixture;

// The click is posted while a.txt is being read. That file is still searched and its hit kept,
// b.txt is never begun, and a stopped run does not open the editor.
TEST_F(SearchRunControl, StopClickedInsideTheRunStopsBeforeTheNextFile) {
  const std::string a = WriteInput("a.txt", "key one\r\n");
  const std::string b = WriteInput("b.txt", "key two\r\n");
  Choose({QString::fromStdString(a), QString::fromStdString(b)});
  TypeKeyword("key");

  std::vector<ControlState> seen;
  platform.onRead = [&](const std::string& path) {
    // The hook fires for every file read; without this filter a read of b.txt would post a second
    // click and add more states.
    if (path != a) return;
    seen.push_back(State());
    // Handled by the run's next event processing, like a user's click during the scan.
    PostSearchClick();
    // Queued after the click for the same thread, so it runs once the click has been handled and
    // sees the state the click left. Called directly, it would still see kRunning.
    QMetaObject::invokeMethod(
        &Form(), [&] { seen.push_back(State()); }, Qt::QueuedConnection);
  };
  ClickSearch();
  // ClickSearch() returns only after the run, so this third entry is the state the run leaves
  // behind.
  seen.push_back(State());

  EXPECT_THAT(seen, ElementsAre(kRunning, kStopping, kIdle));
  const std::vector<std::string> log = RunLog();
  // front() and back() below are undefined on an empty log, so the test ends here in that case.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "正在搜索 a.txt");
  // Checks only that both lines are present, not their order or what else stands between them; the
  // first and last lines are checked on their own.
  EXPECT_THAT(log, ::testing::IsSupersetOf({"已停止。", "搜索结束！"}));
  EXPECT_THAT(log.back(), StartsWith("结果文件：" + ResultFolder()));
  EXPECT_EQ(std::count(log.begin(), log.end(), "正在搜索 b.txt"), 0);
  EXPECT_THAT(ResultContents(), ElementsAre("key one\r\n"));
  EXPECT_TRUE(platform.editorRequests.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(SearchRunControl, EscapeStopsTheRunAndTheFocusReturnsToTheKeyword) {
  const std::string a = WriteInput("a.txt", "key one\r\n");
  const std::string b = WriteInput("b.txt", "key two\r\n");
  Form().activateWindow();
  // Only an active window gives a widget the keyboard focus. Without this wait hasFocus() and
  // focusWidget() below would depend on the window system's timing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  Choose({QString::fromStdString(a), QString::fromStdString(b)});
  TypeKeyword("key");
  // Sent before any run to show that Escape neither changes the controls nor clears the field; the
  // runs below reuse the same keyword.
  QTest::keyClick(KeywordEdit(), Qt::Key_Escape);
  EXPECT_EQ(State(), kIdle) << "Escape does nothing while idle";
  EXPECT_EQ(KeywordEdit()->text(), "key");

  std::vector<ControlState> seen;
  platform.onRead = [&](const std::string& path) {
    if (path != a) return;
    seen.push_back(State());
    QMetaObject::invokeMethod(
        &Form(),
        [&] {
          // The key goes to whichever widget holds the focus at that moment, as a real key press
          // would. focusWidget() is null when none has it, and then the form itself gets the key.
          QWidget* focus = QApplication::focusWidget();
          QTest::keyClick(focus != nullptr ? focus : &Form(), Qt::Key_Escape);
          // keyClick delivers the key synchronously, so the state read here is already the one
          // after Escape.
          seen.push_back(State());
        },
        Qt::QueuedConnection);
  };
  ClickSearch();

  EXPECT_THAT(seen, ElementsAre(kRunning, kStopping));
  EXPECT_EQ(State(), kIdle);
  EXPECT_THAT(RunLog(), Contains("已停止。"));
  EXPECT_THAT(RunLog().back(), StartsWith("结果文件：" + ResultFolder()));
  EXPECT_THAT(ResultContents(), ElementsAre("key one\r\n"));
  EXPECT_TRUE(KeywordEdit()->hasFocus()) << "ready for the next keyword";

  // After a run that went to its end the focus comes back too.
  platform.onRead = nullptr;
  // Files and keyword are still those of the first run, and with the hook cleared nothing stops
  // this one.
  ClickSearch();
  // One request for two runs: the stopped run opened no editor, so the count belongs to the second
  // run alone.
  EXPECT_EQ(platform.editorRequests.size(), 1u);
  EXPECT_TRUE(KeywordEdit()->hasFocus());
}

TEST_F(SearchRunControl, ClosingDuringARunStopsItAndClosesAfterCleanup) {
  const std::string a = WriteInput("a.txt", "key one\r\n");
  const std::string b = WriteInput("b.txt", "key two\r\n");
  Choose({QString::fromStdString(a), QString::fromStdString(b)});
  TypeKeyword("key");

  std::vector<ControlState> seen;
  bool visibleWhileStopping = false;
  platform.onRead = [&](const std::string& path) {
    if (path != a) return;
    // The close is queued rather than called in the hook, so it reaches the form from the run's
    // event processing, nested inside ClickSearch().
    QMetaObject::invokeMethod(
        &Form(), [&] { Form().close(); }, Qt::QueuedConnection);
    // Posted after the close and so run after it: this sees a form that was asked to close but
    // still has a run to end.
    QMetaObject::invokeMethod(
        &Form(),
        [&] {
          seen.push_back(State());
          visibleWhileStopping = Form().isVisible();
        },
        Qt::QueuedConnection);
  };
  ClickSearch();

  EXPECT_THAT(seen, ElementsAre(kStopping));
  EXPECT_TRUE(visibleWhileStopping) << "the window must wait for the run's cleanup";
  // By now ClickSearch() has returned. The window is hidden but the form object still exists, so
  // its log can still be read below.
  EXPECT_FALSE(Form().isVisible());
  EXPECT_THAT(RunLog().back(), StartsWith("结果文件：" + ResultFolder()));
  EXPECT_THAT(ResultContents(), ElementsAre("key one\r\n")) << "what was found is kept";
  EXPECT_TRUE(platform.editorRequests.empty());
}

// LUMVEX_ENCODING names a code page iconv does not know: the search answers with an error box
// naming it instead of searching with another code page.
TEST_F(SearchRunControl, UnknownLumvexEncodingIsAnErrorBoxNamingIt) {
  const std::string a = WriteInput("a.txt", "key one\r\n");
  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  // The variable belongs to the whole process, so its value is kept and put back for the tests
  // that follow.
  const QByteArray saved = qgetenv("LUMVEX_ENCODING");
  qputenv("LUMVEX_ENCODING", "NO-SUCH-PAGE-42");
  ClickSearch();
  // The same form, files and keyword with a known code page. The second click succeeds without a
  // new window, so the setting takes effect from one click to the next.
  qputenv("LUMVEX_ENCODING", "GBK");
  ClickSearch();
  // A null array means the variable was not set, which differs from set but empty, so it is
  // removed again instead of being set to "". This happens before the ASSERT below, which could
  // leave the test early.
  if (saved.isNull()) {
    qunsetenv("LUMVEX_ENCODING");
  } else {
    qputenv("LUMVEX_ENCODING", saved);
  }

  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("NO-SUCH-PAGE-42")) << errors[0].toStdString();
  // One entry means one box, and it came up with the controls idle, so the refused search did not
  // leave the button on Stop.
  EXPECT_THAT(statesAtError, ElementsAre(kIdle));
  EXPECT_THAT(RunLog(), ElementsAre("正在搜索 a.txt", "搜索到 1 个结果。", "搜索结束！",
                                    "共搜索到 1 个结果。", StartsWith("结果文件：")))
      << "only the second click searched";
  EXPECT_THAT(ResultContents(), ElementsAre("key one\r\n"));
}

struct FailureCase {
  const char* name;
  // Throws the exception under test; the platform's beforeOpen hook calls it in place of a real
  // file error.
  std::function<void()> fail;
  // The box's exact text, including the full stop where the form adds one.
  QString shown;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class RunFailure : public FormFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RunFailure, IsShownAfterCleanupWithFullStopRule) {
  const std::string a = WriteInput("a.txt", "key one\r\n");
  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  // The hook ignores the path it is given, so every open fails until it is cleared. The chosen
  // file itself is sound; the failure is purely simulated.
  platform.beforeOpen = [this](const std::string&) { GetParam().fail(); };
  ClickSearch();

  EXPECT_THAT(errors, ElementsAre(GetParam().shown));
  // The box comes after the run has returned the controls to idle.
  EXPECT_THAT(statesAtError, ElementsAre(kIdle));
  EXPECT_EQ(State(), kIdle);
  // A successful or stopped run ends its log with the result file's line. Here the end line is the
  // last, since no result file remains to name.
  EXPECT_EQ(RunLog().back(), "搜索结束！");
  EXPECT_TRUE(ResultContents().empty()) << "an empty result file is deleted";
  EXPECT_TRUE(platform.editorRequests.empty());

  // The window goes on working.
  platform.beforeOpen = nullptr;
  // Files and keyword are unchanged, so only the cleared hook makes the difference. The single
  // result shows that the failed run left no file behind, and the error count stays at 1.
  ClickSearch();
  EXPECT_THAT(ResultContents(), ElementsAre("key one\r\n"));
  EXPECT_EQ(errors.size(), 1u);
}

// The expected texts fix when a "." is added. "boom" becomes "boom.", while "!" (33), "-" (45) and
// "." (46) stay as they are; "/" (47) is the first code above the full stop and gets one. The
// Chinese full stop also stays, though its code is far higher. Error 13 is "Permission denied" on
// Linux, and ForPath puts the path before it.
INSTANTIATE_TEST_SUITE_P(
    Table, RunFailure,
    ::testing::Values(
        FailureCase{"ErrnoMessage", [] { throw IoError::ForPath(13, "/data/a.txt"); },
                    "/data/a.txt: Permission denied."},
        FailureCase{"EndsInFullStop", [] { throw IoError(5, "disk gone."); }, "disk gone."},
        FailureCase{"EndsInExclamation", [] { throw IoError(5, "disk gone!"); }, "disk gone!"},
        FailureCase{"EndsInHyphenBelowFullStop", [] { throw IoError(5, "a -"); }, "a -"},
        FailureCase{"EndsInSlashAboveFullStop", [] { throw IoError(5, "/a/"); }, "/a/."},
        FailureCase{"EndsInChineseFullStop", [] { throw IoError(32, "共享冲突。"); },
                    QString::fromUtf8("共享冲突。")},
        FailureCase{"OtherException", [] { throw std::runtime_error("boom"); }, "boom."}),
    [](const auto& info) { return std::string(info.param.name); });

struct PasteCase {
  const char* name;
  QString keyword;
  std::vector<std::string> result;
  QString fieldAfter;
  QString listCaption;
  friend void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }
};

class PastedKeyword : public FormFixture, public ::testing::WithParamInterface<PasteCase> {};

// 32767 is QLineEdit's default length limit. Everything past it is "w", so a keyword cut at the
// limit would be nothing but "k".
const QString kLong = QString(32767, 'k') + QString(7233, 'w');  // 40,000 characters

// A pasted keyword is searched whole however long it is, never cut to what the field would keep;
// several pasted lines are a list (as one keyword they could never match): they leave the field
// for the keyword list as they arrive, and are searched together.
TEST_P(PastedKeyword, IsSearchedWholeOrTakenAsTheList) {
  const PasteCase& c = GetParam();
  // Line B holds only the first 32767 characters. A cut keyword would hit lines A and B, the whole
  // one only line A, so the result tells them apart. The last two lines serve the list cases.
  const std::string a =
      WriteInput("a.txt", "A," + kLong.toStdString() + "\r\nB," + kLong.left(32767).toStdString() +
                              "\r\n1,王秀英\r\n2,李四\r\n");
  Choose({QString::fromStdString(a)});
  KeywordEdit()->clear();
  KeywordEdit()->insert(c.keyword);  // what a paste does
  EXPECT_EQ(KeywordEdit()->text(), c.fieldAfter) << "the field keeps it all, or gives up the lines";
  // The caption counts the list's entries. The text copied from Excel ends in a line break and
  // still gives 2, so the empty rest after it is not an entry.
  EXPECT_EQ(Form().findChild<QPushButton*>("btnList")->text(), c.listCaption);
  ClickSearch();

  EXPECT_EQ(State(), kIdle);
  // In the list cases the field is empty by now, yet no message asks for a keyword: a filled list
  // is enough to start.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ResultContents(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, PastedKeyword,
                         ::testing::Values(PasteCase{"FortyThousandCharacters",
                                                     kLong,
                                                     {"A," + kLong.toStdString() + "\r\n"},
                                                     kLong,
                                                     QString::fromUtf8("列表…")},
                                           PasteCase{"TwoLines",
                                                     QString::fromUtf8("王秀英\n李四"),
                                                     {"1,王秀英\r\n2,李四\r\n"},
                                                     "",
                                                     QString::fromUtf8("列表(2)")},
                                           PasteCase{"TwoWindowsLinesFromExcel",
                                                     QString::fromUtf8("王秀英\r\n李四\r\n"),
                                                     {"1,王秀英\r\n2,李四\r\n"},
                                                     "",
                                                     QString::fromUtf8("列表(2)")}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second click of a double-click on 搜索 lands on 停止 within the system's double-click time:
// the run it started goes on to its end.
TEST_F(SearchRunControl, ADoubleClickOnSearchSearchesAndDoesNotStop) {
  // Ten seconds, so that even on a slow machine the second click falls within the double-click
  // time of the first.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(10000);
  const std::string a = WriteInput("a.txt", "key one\r\n");
  const std::string b = WriteInput("b.txt", "key two\r\n");
  Choose({QString::fromStdString(a), QString::fromStdString(b)});
  TypeKeyword("key");
  bool posted = false;
  platform.onRead = [&](const std::string&) {
    // The hook fires for each file read, but a double-click has only one second half.
    if (posted) return;
    posted = true;
    // The rest of the double-click, handled by the run's next event processing.
    QPushButton* button = SearchButton();
    const QPointF local = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(local);
    // Qt reports the second press of a double-click as MouseButtonDblClick, not as another press.
    // postEvent takes ownership and deletes the event after delivery, so it must come from the
    // heap.
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier));
    // A release carries the buttons still held afterwards, hence NoButton, while the press above
    // lists the left one.
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier));
  };
  ClickSearch();

  EXPECT_TRUE(posted);
  // Both files' hits stand in one result file, in the order the files were chosen. A stop would
  // have left out "key two".
  EXPECT_THAT(ResultContents(), ElementsAre("key one\r\nkey two\r\n"));
  EXPECT_THAT(RunLog(), Contains("共搜索到 2 个结果。"));
  EXPECT_THAT(RunLog(), ::testing::Not(Contains("已停止。")));
  EXPECT_EQ(platform.editorRequests.size(), 1u);
  EXPECT_EQ(State(), kIdle);
}

// Qt's own entries stay; after them two lead to the last result file: the editor, as at the end
// of a run, and the file manager showing the file.
TEST_F(SearchRunControl, TheLogMenuOpensTheLastResultAndShowsItInItsFolder) {
  const QString open = QString::fromUtf8(WindowTexts::kOpenResultText);
  const QString folder = QString::fromUtf8(WindowTexts::kShowFolderText);
  // Yields each entry's text with whether it can be used. Copy is off because nothing is selected
  // in the log, and both result entries are off before the first run, so asking for one opens
  // nothing.
  const auto entries = UseLogMenu(open);
  EXPECT_THAT(entries, ::testing::IsSupersetOf({::testing::Pair(StartsWith("复制(&C)"), false),
                                                ::testing::Pair(StartsWith("全选"), true)}));
  EXPECT_THAT(entries, ::testing::IsSupersetOf({::testing::Pair(open.toStdString(), false),
                                                ::testing::Pair(folder.toStdString(), false)}))
      << "no result yet";
  EXPECT_TRUE(platform.editorRequests.empty());

  const std::string a = WriteInput("a.txt", "key one\r\n");
  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  ClickSearch();
  ASSERT_EQ(platform.editorRequests.size(), 1u);
  // A copy, because the menu adds further requests to the vector this element comes from.
  const std::string result = platform.editorRequests[0];

  // With a result the entry names the file it opens.
  const QString openNamed = open + QString::fromUtf8("（") +
                            QString::fromStdString(result.substr(result.rfind('/') + 1)) +
                            QString::fromUtf8("）");
  EXPECT_THAT(UseLogMenu(openNamed), Contains(::testing::Pair(openNamed.toStdString(), true)));
  // The first request came from the end of the run, the second from the menu, both for the same
  // file.
  EXPECT_THAT(platform.editorRequests, ElementsAre(result, result));
  EXPECT_THAT(UseLogMenu(folder), Contains(::testing::Pair(folder.toStdString(), true)));
  // Showing the file in its folder goes its own way and adds no editor request.
  EXPECT_THAT(shownInFolder, ElementsAre(result));
}

}  // namespace
}  // namespace lumvex
