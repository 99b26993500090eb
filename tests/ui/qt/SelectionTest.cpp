// Choosing the files: the chooser (confirmed or cancelled), the file button's tooltip, files
// dropped on the window, and Enter in the keyword field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "tests/ui/qt/FormFixture.h"
#include "ui/qt/CommandLineFiles.h"

namespace lumvex {
namespace {

using ::testing::ElementsAre;

// Puts files into the window in each way a user can and checks the selection, the tooltip and, for
// some, the search that follows. Selections are compared as byte strings and tooltips as Qt text,
// a difference that matters for names that are no UTF-8. Drops are built by hand and sent
// synchronously, so their answer can be read from the event at once. Files named on the command
// line first go through CommandLineFiles(), which makes them absolute, and then to the form's
// TakeFiles(). A refused or cancelled choice must leave the earlier selection as it was.
QStringList Paths(int count) {
  QStringList paths;
  for (int i = 0; i < count; ++i) paths << QString("/data/f%1.csv").arg(i);
  return paths;
}

// Form().Selection() answers std::string paths, so the expected Qt strings are turned into UTF-8
// before comparing.
std::vector<std::string> Std(const QStringList& paths) {
  std::vector<std::string> out;
  for (const QString& p : paths) out.push_back(p.toStdString());
  return out;
}

using Selection = FormFixture;

TEST_F(Selection, ChooserReplacesOnConfirmAndKeepsOnCancel) {
  struct Step {
    // What the chooser answers: a list when confirmed, nullopt when cancelled.
    std::optional<QStringList> answer;
    QStringList expected;
    QString tooltip;
  };
  // The steps share one form and build on each other: the cancelled step expects what the first
  // one chose, so their order matters. The last two mark the tooltip's limit: 10 paths are still
  // listed one per line, 11 are shown as a count.
  const Step steps[] = {
      {QStringList{"/data/a.txt", "/data/b.csv"},
       {"/data/a.txt", "/data/b.csv"},
       "/data/a.txt\n/data/b.csv"},
      {std::nullopt, {"/data/a.txt", "/data/b.csv"}, "/data/a.txt\n/data/b.csv"},
      {QStringList{"/data/c.txt"}, {"/data/c.txt"}, "/data/c.txt"},
      {Paths(10), Paths(10), Paths(10).join('\n')},
      {Paths(11), Paths(11), QString::fromUtf8("11 个文件")},
  };
  for (const Step& step : steps) {
    // Set before the click, since the chooser is answered while the click is being handled.
    nextChoice = step.answer;
    QTest::mouseClick(SelectButton(), Qt::LeftButton);
    EXPECT_EQ(Form().Selection(), Std(step.expected));
    EXPECT_EQ(SelectButton()->toolTip(), step.tooltip);
  }
}

// Sends a drag over `target` and drops it there; answers whether the drop was taken.
bool DropOn(QWidget* target, const QList<QUrl>& urls) {
  // May live on the stack: sendEvent returns only after the event is handled, so the data outlives
  // both events that point to it.
  QMimeData data;
  data.setUrls(urls);
  const QPointF at = QRectF(target->rect()).center();
  // A real drag enters a widget before it drops there, so the drop is sent only after this event.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // The answer comes from the drop alone; whether the enter event was accepted is not looked at.
  return drop.isAccepted();
}

struct DropCase {
  const char* name;
  const char* target;  // objectName of the widget dropped on; "" for the window itself
  QList<QUrl> urls;
  // The whole selection after the drop. A case whose drop must be refused names the earlier
  // "/data/before.txt" here.
  QStringList expected;
  friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class Dropping : public FormFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Dropping, ReplacesTheSelectionWithLocalFiles) {
  const DropCase& c = GetParam();
  Choose({"/data/before.txt"});
  // Child widgets are found by object name. The keyword field and the log are Qt text widgets with
  // drop handling of their own, so a drop on them need not behave like one on the form.
  QWidget* target = *c.target == '\0' ? &Form() : Form().findChild<QWidget*>(c.target);
  // The target is dereferenced next, so a renamed widget ends the test here instead of crashing
  // it.
  ASSERT_NE(target, nullptr);
  const bool taken = DropOn(target, c.urls);

  // Derives the expected answer from the table: the drop counts as taken exactly when the
  // selection is to change.
  EXPECT_EQ(taken, c.expected != QStringList{"/data/before.txt"});
  EXPECT_EQ(Form().Selection(), Std(c.expected));
  EXPECT_EQ(SelectButton()->toolTip(), c.expected.join('\n'));
  EXPECT_TRUE(KeywordEdit()->text().isEmpty()) << "a file path must not be pasted as keyword";
}

// A drop of mixed URLs is taken with its local files only; one with nothing but remote URLs is
// refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Table, Dropping,
    ::testing::Values(
        DropCase{"TwoFilesOnWindow",
                 "",
                 {QUrl::fromLocalFile("/data/x.csv"), QUrl::fromLocalFile("/data/y.txt")},
                 {"/data/x.csv", "/data/y.txt"}},
        DropCase{
            "OnKeywordField", "edtKeyword", {QUrl::fromLocalFile("/data/x.csv")}, {"/data/x.csv"}},
        DropCase{"OnLog", "Memo1", {QUrl::fromLocalFile("/data/x.csv")}, {"/data/x.csv"}},
        DropCase{"RemoteOnesLeftOut",
                 "",
                 {QUrl("https://example.org/r.csv"), QUrl::fromLocalFile("/data/x.csv")},
                 {"/data/x.csv"}},
        DropCase{
            "OnlyRemoteIgnored", "", {QUrl("https://example.org/r.csv")}, {"/data/before.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropActionCase {
  const char* name;
  Qt::DropAction proposed;
  // All the actions the source allows. A copy can be agreed on only if this includes CopyAction,
  // which the last case leaves out.
  Qt::DropActions possible;
  bool taken;
  friend void PrintTo(const DropActionCase& c, std::ostream* os) { *os << c.name; }
};

class DropAction : public FormFixture, public ::testing::WithParamInterface<DropActionCase> {};

// A file manager that is told "moved" may delete the originals: the window answers every drag
// and drop with a copy, whatever the source proposed, and refuses a source that only moves.
TEST_P(DropAction, IsReportedAsACopyOrRefused) {
  const DropActionCase& c = GetParam();
  Choose({"/data/before.txt"});
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/data/x.csv")});
  const QPoint at = Form().rect().center();
  QDragEnterEvent enter(at, c.possible, &data, Qt::LeftButton, Qt::NoModifier);
  // Sets the source's proposal after construction, since the constructor takes only the possible
  // actions and picks a default itself. The form has to change it to a copy where it can.
  enter.setDropAction(c.proposed);
  QApplication::sendEvent(&Form(), &enter);
  // The source learns the action from each step of a drag, so enter, move and drop are each
  // checked for the same answer.
  QDragMoveEvent move(at, c.possible, &data, Qt::LeftButton, Qt::NoModifier);
  move.setDropAction(c.proposed);
  QApplication::sendEvent(&Form(), &move);
  QDropEvent drop(at, c.possible, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setDropAction(c.proposed);
  QApplication::sendEvent(&Form(), &drop);

  // The casts give all three pointers the common base type QDropEvent, which the braced list needs
  // to have a single element type.
  for (const QDropEvent* event :
       {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
    EXPECT_EQ(event->isAccepted(), c.taken) << event->type();
    // A refused event agreed on no action, so there is none to check.
    if (c.taken) {
      EXPECT_EQ(event->dropAction(), Qt::CopyAction) << event->type();
    }
  }
  EXPECT_EQ(Form().Selection(),
            std::vector<std::string>{c.taken ? "/data/x.csv" : "/data/before.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropAction,
    ::testing::Values(
        DropActionCase{"MoveProposed", Qt::MoveAction, Qt::CopyAction | Qt::MoveAction, true},
        DropActionCase{"LinkProposed", Qt::LinkAction, Qt::CopyAction | Qt::LinkAction, true},
        DropActionCase{"CopyProposed", Qt::CopyAction, Qt::CopyAction, true},
        DropActionCase{"OnlyMoveOffered", Qt::MoveAction, Qt::MoveAction, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder's files come in the order the file manager shows them: "2月" before "10月".
TEST_F(Selection, DroppedFolderStandsForItsRecordFilesInTheFileManagersOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir root(dir.path());
  ASSERT_TRUE(root.mkpath("records/2024") && root.mkpath("records/empty"));
  // Listed out of the expected order, with a picture that must be left out and an upper-case "CSV"
  // that must still count.
  for (const char* name :
       {"records/b.csv", "records/a.txt", "records/photo.jpg", "records/2024/q1.CSV",
        "records/10月.csv", "records/2月.csv", "single.txt"}) {
    QFile file(root.filePath(name));
    // Opening for writing creates the file. It stays empty, as only names matter here, and closes
    // at the end of each pass.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const auto path = [&](const char* name) { return root.filePath(name).toStdString(); };

  ASSERT_TRUE(DropOn(&Form(), {QUrl::fromLocalFile(root.filePath("single.txt")),
                               QUrl::fromLocalFile(root.filePath("records"))}));
  // The dropped items keep their own order, so single.txt comes before the folder's files. Within
  // the folder, leading numbers compare by value, 2 < 10 < 2024, and come before the letters; the
  // file in the subfolder is placed by the subfolder's name.
  EXPECT_THAT(Form().Selection(), ElementsAre(path("single.txt"), path("records/2月.csv"),
                                              path("records/10月.csv"), path("records/2024/q1.CSV"),
                                              path("records/a.txt"), path("records/b.csv")));

  // A folder without record files is not a choice: the drop is refused, the selection kept.
  EXPECT_FALSE(DropOn(&Form(), {QUrl::fromLocalFile(root.filePath("records/empty"))}));
  // Still the six files of the first drop.
  EXPECT_EQ(Form().Selection().size(), 6u);
}

// `lumvex FILE...`, as a file manager's "Open with" starts it: the window opens with those files
// chosen, relative names taken from the current folder, a folder standing for its record files.
TEST_F(Selection, StartedWithFilesOnTheCommandLine) {
  const std::string a = WriteInput("a.txt", "key one\r\n");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("folder"));
  QFile inFolder(dir.filePath("folder/b.csv"));
  ASSERT_TRUE(inFolder.open(QIODevice::WriteOnly));
  inFolder.write("2,key two\r\n");
  // Closed before the search so that the buffered text is on disk when the file is read.
  inFolder.close();
  const QString saved = QDir::currentPath();
  // Relative names refer to this folder. It is left again before TakeFiles(), so the names must
  // already be absolute by then.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const std::vector<std::string> files =
      CommandLineFiles({"lumvex", "folder", "", a, "missing.txt"});
  QDir::setCurrent(saved);

  ASSERT_TRUE(Form().TakeFiles(files));
  // Four arguments follow the program name and three files come out: the folder gives its b.csv
  // and the empty argument is dropped. The missing file stays in the selection under its full
  // path.
  EXPECT_THAT(Form().Selection(), ElementsAre(dir.filePath("folder/b.csv").toStdString(), a,
                                              dir.filePath("missing.txt").toStdString()));
  TypeKeyword("key");
  ClickSearch();
  // The hits follow the order of the arguments, not the names of the files.
  EXPECT_THAT(ResultContents(), ElementsAre("2,key two\r\nkey one\r\n"));
  EXPECT_TRUE(CommandLineFiles({"lumvex"}).empty());
}

struct ByteNameCase {
  const char* name;
  // Hands the file (its full path's bytes) to the window as the user would.
  std::function<bool(TForm1& form, const std::string& path)> give;
  friend void PrintTo(const ByteNameCase& c, std::ostream* os) { *os << c.name; }
};

class ByteNames : public FormFixture, public ::testing::WithParamInterface<ByteNameCase> {};

// A Linux name is bytes; unpacked from a Chinese Windows archive they are often GBK, no UTF-8. The
// window searches such a file under its own name and shows the name with U+FFFD in its place.
TEST_P(ByteNames, ANameThatIsNoUtf8IsSearchedAndShownReplaced) {
  // None of the four bytes D6 D0 CE C4 is followed by a valid UTF-8 continuation byte, so each is
  // replaced by itself. That makes the 4 replacement characters expected below.
  const std::string name = "\xD6\xD0\xCE\xC4.txt";  // 中文.txt in GBK
  const std::string path = WriteInput(name, "1,key one\r\n");
  const QString shown = QString(4, QChar::ReplacementCharacter) + ".txt";
  ASSERT_TRUE(GetParam().give(Form(), path));

  // The selection keeps the original bytes. Built from the shown name, the path would lead to no
  // file, as the four bytes cannot be recovered from U+FFFD.
  EXPECT_EQ(Form().Selection(), std::vector<std::string>{path});
  EXPECT_TRUE(SelectButton()->toolTip().endsWith("/" + shown))
      << SelectButton()->toolTip().toStdString();
  TypeKeyword("key");
  ClickSearch();
  EXPECT_THAT(ResultContents(), ElementsAre("1,key one\r\n"));
  EXPECT_EQ(QString::fromStdString(RunLog().front()), QString::fromUtf8("正在搜索 ") + shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteNames,
    ::testing::Values(ByteNameCase{"CommandLine",
                                   [](TForm1& form, const std::string& path) {
                                     return form.TakeFiles(CommandLineFiles({"lumvex", path}));
                                   }},
                      ByteNameCase{"RelativeOnTheCommandLine",
                                   [](TForm1& form, const std::string& path) {
                                     // Splits the path at its last slash: the folder becomes the
                                     // current one and the bare name is passed with "./" in front.
                                     // The test expects the original path back, so the "./" must
                                     // not remain in it.
                                     const std::size_t slash = path.rfind('/');
                                     const std::filesystem::path saved =
                                         std::filesystem::current_path();
                                     std::filesystem::current_path(path.substr(0, slash));
                                     const std::vector<std::string> files = CommandLineFiles(
                                         {"lumvex", "./" + path.substr(slash + 1)});
                                     // Restored before the form takes the files, which shows that
                                     // the names no longer depend on the current folder.
                                     std::filesystem::current_path(saved);
                                     return form.TakeFiles(files);
                                   }},
                      ByteNameCase{"Dropped",
                                   [](TForm1& form, const std::string& path) {
                                     // As a file manager sends it: the bytes percent-encoded in the
                                     // URL.
                                     const QByteArray url =
                                         "file://" +
                                         QByteArray::fromStdString(path).toPercentEncoding("/");
                                     // The name arrives as "%D6%D0%CE%C4.txt", with the slashes
                                     // left as they are. fromEncoded takes the URL in this form,
                                     // so the bytes need never pass through a text string that
                                     // could not hold them.
                                     return DropOn(&form, {QUrl::fromEncoded(url)});
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, DropDuringARunIsRefused) {
  const std::string a = WriteInput("a.txt", "key\r\n");
  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  // Starts as true, so that false at the end shows both that the hook ran and that the drop was
  // refused.
  bool taken = true;
  platform.onRead = [&](const std::string&) {
    // Sent straight from the read hook, so the form gets the drop in the middle of the run without
    // waiting for its event processing.
    taken = DropOn(&Form(), {QUrl::fromLocalFile("/data/other.csv")});
  };
  ClickSearch();
  EXPECT_FALSE(taken);
  EXPECT_EQ(Form().Selection(), std::vector<std::string>{a});
}

TEST_F(Selection, EnterInKeywordFieldClicksSearch) {
  const std::string a = WriteInput("a.txt", "one key\r\nnone\r\n");
  // Key_Return is the main Enter key and Key_Enter the one on the keypad; the test uses each once.
  // With nothing chosen, this one gets the same message as a click on the button.
  QTest::keyClick(KeywordEdit(), Qt::Key_Return);
  EXPECT_THAT(messages, ElementsAre(QString::fromUtf8("请选择文件！")));

  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  QTest::keyClick(KeywordEdit(), Qt::Key_Enter);
  // Enter starts a full run inside keyClick, so the result file, the editor request and the idle
  // state are all there when it returns.
  EXPECT_THAT(ResultContents(), ElementsAre("one key\r\n"));
  EXPECT_EQ(platform.editorRequests.size(), 1u);
  EXPECT_EQ(State(), kIdle);
}

}  // namespace
}  // namespace lumvex
