// The window's behaviour as every front end gets it: the order of the Search checks, the control
// states through a run, the three ways to stop one, the error box and its full stop, the log
// pane kept in step with the log in batches, and the selection.

#include "ui/MainWindowLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/PosixPlatform.h"
#include "tests/engine/run/FakePlatform.h"
#include "tests/engine/workbook_out/WorkbookReadBack.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/FakeWindowView.h"

namespace lumvex {
namespace {

// A workbook a real producer wrote (tests/engine/workbook/data).
std::string WorkbookFixture(const std::string& name) {
  return TempFolder::ReadFile(LUMVEX_WORKBOOK_DATA "/" + name);
}

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::size_t kHelpLines = 4;
constexpr std::size_t kPrefixLength = std::char_traits<char>::length("[hh:nn:ss]: ");
const std::string kResultFolder = "/app/搜索结果";
const std::string kResult = "/app/搜索结果/2012-08-21 14-03-27.csv";

class WindowLogic : public ::testing::Test {
 protected:
  FakePlatform platform;
  FakeWindowView view;
  std::string codePage = "GBK";
  std::int64_t clockMs = 1000;
  std::int64_t clockStep = 0;  // added at every reading of the clock
  // What the platform finds in a folder (the folder must be in platform.folders too).
  std::map<std::string, SearchableFiles> folderContents;
  std::vector<std::string> shownInFolder;
  // The user's settings as the system keeps them, across restarts of the window. This user chose
  // each line's own bytes, so that the runs here write and log exactly what the scan hands over;
  // the default, auto, is looked at on its own.
  std::map<std::string, std::string> settings = {
      {MainWindowLogic::kResultEncodingSetting, "original"}};

  MainWindowLogic& Logic() {
    if (!logic_) {
      WindowServices services;
      services.codePageName = [this] { return codePage; };
      services.milliseconds = [this] { return clockMs += clockStep; };
      services.searchableFilesIn = [this](const std::string& folder) {
        return folderContents[folder];
      };
      services.showInFolder = [this](const std::string& path) { shownInFolder.push_back(path); };
      services.loadSetting = [this](const std::string& name) -> std::optional<std::string> {
        const auto found = settings.find(name);
        if (found == settings.end()) return std::nullopt;
        return found->second;
      };
      services.saveSetting = [this](const std::string& name, const std::string& value) {
        settings[name] = value;
      };
      logic_ = std::make_unique<MainWindowLogic>(view, platform, std::move(services));
      logic_->FormCreate("/app/");
    }
    return *logic_;
  }

  // The program closed and started again: a new window, the same settings and files.
  void Restart() {
    logic_.reset();
    view = FakeWindowView();
  }

  void Choose(std::vector<std::string> paths) {
    view.nextChoice = std::move(paths);
    Logic().btnSelectClick();
  }

  // The log lines written since the window opened, without their time prefixes.
  std::vector<std::string> RunLog() {
    const std::deque<std::string>& lines = Logic().Log().Lines();
    std::vector<std::string> log;
    for (std::size_t i = kHelpLines; i < lines.size(); ++i)
      log.push_back(lines[i].substr(kPrefixLength));
    return log;
  }

  std::vector<std::string> LogLines() {
    const std::deque<std::string>& lines = Logic().Log().Lines();
    return {lines.begin(), lines.end()};
  }

 private:
  std::unique_ptr<MainWindowLogic> logic_;
};

struct CheckCase {
  const char* name;
  bool filesChosen;
  std::u16string keyword;
  std::u16string list;                // confirmed in the list editor first, unless empty
  std::vector<std::string> messages;  // none: the run starts
  // The log's first line of the run: a list given is counted, even when it holds one keyword.
  std::vector<std::string> listLine = {};
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class SearchChecks : public WindowLogic, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SearchChecks, SelectionFirstThenKeywordThenTheRun) {
  const CheckCase& c = GetParam();
  platform.files["/data/a.txt"] = "abc\r\n\t abc  x\r\nabd\r\n";
  if (c.filesChosen) Choose({"/data/a.txt"});
  if (!c.list.empty()) {
    view.editList = [&](const std::u16string&, const KeywordListEditor&) { return c.list; };
    Logic().btnListClick();
  }
  view.keyword = c.keyword;
  Logic().btnSearchClick();

  EXPECT_EQ(view.state, kIdleView);
  EXPECT_EQ(view.messages, c.messages);
  if (!c.messages.empty()) {
    EXPECT_TRUE(RunLog().empty()) << "no run may start";
    EXPECT_TRUE(platform.folders.empty());
    EXPECT_EQ(view.focusRequests, 0);
    return;
  }
  EXPECT_EQ(platform.files.at(kResult), "abc\r\n\t abc  x\r\n") << "keyword trimmed";
  std::vector<std::string> log = c.listLine;
  log.insert(log.end(), {"正在搜索 a.txt", "搜索到 2 个结果。", "搜索结束！", "共搜索到 2 个结果。",
                         "结果文件：" + kResult});
  EXPECT_EQ(RunLog(), log);
  EXPECT_THAT(platform.editorRequests, ElementsAre(kResult));
  EXPECT_EQ(view.focusRequests, 1) << "the focus goes back to the keyword field";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchChecks,
    ::testing::Values(CheckCase{"NothingAtAll", false, u"", u"", {"请选择文件！"}},
                      CheckCase{"NoFilesButKeyword", false, u"abc", u"", {"请选择文件！"}},
                      CheckCase{"NoFilesButAList", false, u"", u"abc\r\n", {"请选择文件！"}},
                      CheckCase{"EmptyKeyword", true, u"", u"", {"请输入关键字！"}},
                      CheckCase{"SpacesAndTabs", true, u" \t  \t", u"", {"请输入关键字！"}},
                      CheckCase{"ControlCharacters", true, u"\x01\x1f ", u"", {"请输入关键字！"}},
                      CheckCase{
                          "BlankFieldAndBlankList", true, u" ", u" \r\n\t\r\n", {"请输入关键字！"}},
                      CheckCase{"SurroundingBlanksTrimmed", true, u"\t abc  ", u"", {}},
                      CheckCase{"BlankFieldWithAList",
                                true,
                                u" \t",
                                u"\r\n\t abc  \r\n",
                                {},
                                {"关键字列表：共 1 个关键字。"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file read in several blocks, with a match at its start and at its end.
std::string ManyBlocks() {
  std::string text = "key first\r\n";
  for (int i = 0; i < 60000; ++i) text += "filler row " + std::to_string(i) + "\r\n";
  return text + "key last\r\n";
}

struct StopCase {
  const char* name;
  // What the user does during the run; answers what the window said to a close request.
  std::function<bool(MainWindowLogic&)> act;
  bool closes;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopDuringRun : public WindowLogic, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringRun, TakesEffectAtTheNextEventPointAndKeepsWhatWasFound) {
  const StopCase& c = GetParam();
  platform.files["/data/a.txt"] = ManyBlocks();
  // Slow reads make the scan ask for event processing between its blocks.
  platform.faults.readDelay["/data/a.txt"] = std::chrono::milliseconds(30);
  platform.files["/data/b.txt"] = "key two\r\n";
  Choose({"/data/a.txt", "/data/b.txt"});
  view.keyword = u"key";

  std::vector<ViewState> seen;
  bool mayClose = true;
  bool acted = false;
  int pumpsInA = 0;
  view.onPump = [&] {
    // Inside the scan of a.txt, once its first block has been read.
    if (acted || platform.inputsOpened == 0 || ++pumpsInA < 2) return;
    acted = true;
    seen.push_back(view.state);
    mayClose = c.act(Logic());
    seen.push_back(view.state);
  };
  Logic().btnSearchClick();

  EXPECT_THAT(seen, ElementsAre(kRunningView, kStoppingView));
  EXPECT_FALSE(mayClose) << "the window waits for the run's cleanup";
  EXPECT_EQ(view.state, kIdleView);
  EXPECT_THAT(RunLog(), ElementsAre("正在搜索 a.txt", "已停止。", "搜索结束！",
                                    "停止前共搜索到 1 个结果。", "结果文件：" + kResult))
      << "the stop is logged, and the file holding what was found is named";
  EXPECT_EQ(platform.files.at(kResult), "key first\r\n") << "what was found is kept";
  EXPECT_TRUE(platform.editorRequests.empty());
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(view.closed, c.closes);
  if (c.closes) {
    EXPECT_THAT(view.statesAtClose, ElementsAre(kIdleView)) << "closed after the cleanup";
    EXPECT_EQ(view.focusRequests, 0);
  } else {
    EXPECT_EQ(view.focusRequests, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StopDuringRun,
                         ::testing::Values(StopCase{"StopButton",
                                                    [](MainWindowLogic& logic) {
                                                      logic.btnSearchClick();
                                                      return false;
                                                    },
                                                    false},
                                           StopCase{"Escape",
                                                    [](MainWindowLogic& logic) {
                                                      logic.EscapePressed();
                                                      return false;
                                                    },
                                                    false},
                                           StopCase{"CloseTheWindow",
                                                    [](MainWindowLogic& logic) {
                                                      return logic.CloseRequested();
                                                    },
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLogic, EscapeAndCloseWhileIdle) {
  Logic().EscapePressed();
  EXPECT_EQ(view.state, kIdleView);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(Logic().CloseRequested());
  EXPECT_FALSE(view.closed) << "the front end closes; the logic only agrees";
}

TEST_F(WindowLogic, ErrorBoxFullStopRule) {
  struct Case {
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"/data/a.txt: Permission denied", "/data/a.txt: Permission denied."},
      {"disk gone.", "disk gone."},
      {"disk gone!", "disk gone!"},
      {"a -", "a -"},   // '-' lies below '.'
      {"/a/", "/a/."},  // '/' lies just above
      // After Chinese (and Japanese) text the full stop is the Chinese one.
      {"拒绝访问", "拒绝访问。"},
      {"/data/a.txt: 读取时文件变短了", "/data/a.txt: 读取时文件变短了。"},
      {"アクセスが拒否されました", "アクセスが拒否されました。"},
      {"无法打开 ＡＢＣ", "无法打开 ＡＢＣ。"},              // full-width letters
      {"文件 \xF0\xA0\x80\x80", "文件 \xF0\xA0\x80\x80。"},  // U+20000, beyond the BMP
      // Other letters beyond ASCII take the Latin one, as does a byte that is no UTF-8.
      {"Accès refusé", "Accès refusé."},
      {"접근 거부", "접근 거부."},
      {"bad \xFF", "bad \xFF."},
      // Windows' messages on a Chinese system end in a Chinese full stop.
      {"另一个程序正在使用此文件，进程无法访问。", "另一个程序正在使用此文件，进程无法访问。"},
      {"失败！", "失败！"},
      {"为什么？", "为什么？"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MainWindowLogic::ErrorBoxText(c.message), c.shown);
}

TEST_F(WindowLogic, FailedRunShowsTheErrorAfterCleanupAndTheWindowGoesOn) {
  platform.files["/data/a.txt"] = "key one\r\n";
  platform.faults.openForReading["/data/a.txt"] = EACCES;
  Choose({"/data/a.txt"});
  view.keyword = u"key";
  Logic().btnSearchClick();

  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_THAT(view.errors[0], HasSubstr("/data/a.txt"));
  EXPECT_EQ(view.errors[0].back(), '.');
  EXPECT_THAT(view.statesAtError, ElementsAre(kIdleView));
  EXPECT_EQ(RunLog().back(), "搜索结束！");
  // The box goes away once read; the log names the error just before the run's end.
  EXPECT_EQ(RunLog().at(RunLog().size() - 2).rfind("出错：/data/a.txt", 0), 0u);
  EXPECT_EQ(platform.files.count(kResult), 0u) << "an empty result file is deleted";

  platform.faults.openForReading.clear();
  Logic().btnSearchClick();
  EXPECT_EQ(platform.files.at(kResult), "key one\r\n");
  EXPECT_EQ(view.errors.size(), 1u);
}

// A code page that cannot be used is said, with its name and how to choose another, before any
// run: never a silent switch to another code page.
TEST_F(WindowLogic, UnusableCodePageIsAnErrorBoxNamingIt) {
  struct Case {
    const char* name;
    const char* says;
  };
  const Case cases[] = {{"NO-SUCH-PAGE", "未知的编码"}, {"UTF-16LE", "不能用作旧代码页"}};
  platform.files["/data/a.txt"] = "key one\r\n";
  Choose({"/data/a.txt"});
  view.keyword = u"key";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codePage = c.name;
    view.errors.clear();
    view.statesAtError.clear();
    Logic().btnSearchClick();

    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_THAT(view.errors[0], HasSubstr(c.name));
    EXPECT_THAT(view.errors[0], HasSubstr(c.says));
    EXPECT_THAT(view.errors[0], HasSubstr("LUMVEX_ENCODING"));
    EXPECT_THAT(view.statesAtError, ElementsAre(kIdleView));
    EXPECT_TRUE(RunLog().empty()) << "no run, not a silent switch to another code page";
    EXPECT_TRUE(platform.folders.empty());
  }

  codePage = "GBK";
  Logic().btnSearchClick();
  EXPECT_EQ(platform.files.at(kResult), "key one\r\n");
  EXPECT_EQ(view.errors.size(), 1u);
}

// The error box's text after a search of `file` for "key" in a window over `platform`, whose
// program lies in `app`.
std::string ErrorOfASearch(Platform& platform, const std::string& app, const std::string& file) {
  FakeWindowView view;
  WindowServices services;
  services.codePageName = [] { return std::string("GBK"); };
  MainWindowLogic logic(view, platform, std::move(services));
  logic.FormCreate(app);
  view.nextChoice = std::vector<std::string>{file};
  logic.btnSelectClick();
  view.keyword = u"key";
  logic.btnSearchClick();
  return view.errors.empty() ? std::string() : view.errors.front();
}

// A platform whose clock stands still, so the result file's name is known before the run.
class StillClockPlatform : public PosixPlatform {
 public:
  LocalTime Now() override { return LocalTime{2012, 8, 21, 14, 3, 27}; }
};

// The window is Chinese: the errors the program makes up itself (a file that shrank, a result
// name taken by a link or by something that is no file) reach its error box in Chinese.
TEST(WindowLanguage, TheProgramsOwnErrorsAreChinese) {
  struct LanguageCase {
    const char* name;
    std::function<std::string(const TempFolder&)> search;
    std::string says;
  };
  const std::string stamp = "/搜索结果/2012-08-21 14-03-27.csv";
  const std::vector<LanguageCase> cases = {
      {"a file that shrank",
       [](const TempFolder&) {
         FakePlatform fake;
         fake.files["/data/a.txt"] = "key one\r\n";
         fake.faults.sizeExtra["/data/a.txt"] = 100;
         return ErrorOfASearch(fake, "/app/", "/data/a.txt");
       },
       "/data/a.txt: 读取时文件变短了"},
      {"a link at the result name",
       [&](const TempFolder& app) {
         std::filesystem::create_directory(app.Path() + "/搜索结果");
         std::filesystem::create_symlink(app / "elsewhere.csv", app.Path() + stamp);
         StillClockPlatform platform;
         return ErrorOfASearch(platform, app.Path() + "/", app / "in.txt");
       },
       ": 是符号链接，结果文件从不经由符号链接写入"},
      {"a FIFO at the result name",
       [&](const TempFolder& app) {
         std::filesystem::create_directory(app.Path() + "/搜索结果");
         EXPECT_EQ(::mkfifo((app.Path() + stamp).c_str(), 0644), 0);
         StillClockPlatform platform;
         return ErrorOfASearch(platform, app.Path() + "/", app / "in.txt");
       },
       ": 不是普通文件，结果只写入普通文件"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder app;
    TempFolder::WriteFile(app / "in.txt", "key one\r\n");
    const std::string error = c.search(app);
    EXPECT_THAT(error, HasSubstr(c.says));
  }
}

// The window's folder dropped on it holds the result folder, and there the file a run of this
// second wrote: the next run of the second appends to that file and never searches it.
TEST(WindowOwnResult, ADroppedFolderHoldingTheResultFolderLeavesOutTheResultFile) {
  class QuietPlatform : public StillClockPlatform {
   public:
    void OpenInTextEditor(const std::string&) override {}
    void OpenWithDefaultProgram(const std::string&) override {}
  };
  TempFolder app;
  TempFolder::WriteFile(app / "in.txt", "key one\r\n");
  const std::string result = app.Path() + "/搜索结果/2012-08-21 14-03-27.csv";
  FakeWindowView view;
  WindowServices services;
  services.codePageName = [] { return std::string("GBK"); };
  services.searchableFilesIn = &SearchableFiles::In;
  QuietPlatform platform;
  MainWindowLogic logic(view, platform, std::move(services));
  logic.FormCreate(app.Path() + "/");
  view.keyword = u"key";
  ASSERT_TRUE(logic.TakeFiles({app / "in.txt"}));
  logic.btnSearchClick();
  ASSERT_EQ(TempFolder::ReadFile(result), "key one\r\n");

  ASSERT_TRUE(logic.TakeFiles({app.Path()}));
  ASSERT_EQ(logic.Selection(), (std::vector<std::string>{app / "in.txt", result}));
  logic.btnSearchClick();

  EXPECT_EQ(TempFolder::ReadFile(result), "key one\r\nkey one\r\n");
  EXPECT_TRUE(view.errors.empty());
  const std::deque<std::string>& log = logic.Log().Lines();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) {
                            return line.ends_with(
                                "跳过 搜索结果/2012-08-21 14-03-27.csv：它是本次搜索的结果文件。");
                          }),
            1);
}

struct BatchCase {
  const char* name;
  std::int64_t clockStep;
  bool paneFollowsEveryPump;
  friend void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }
};

class LogBatches : public WindowLogic, public ::testing::WithParamInterface<BatchCase> {};

// 300 files with a match each log over 600 lines, so the 500-line rule clears the log during the
// run; the pane must show exactly the log's lines whenever it is brought up to date.
TEST_P(LogBatches, PaneShowsTheLogAtEachRefreshAndAtTheEnd) {
  const BatchCase& c = GetParam();
  clockStep = c.clockStep;
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) {
    paths.push_back("/data/f" + std::to_string(i) + ".txt");
    platform.files[paths.back()] = "key " + std::to_string(i) + "\r\n";
  }
  Choose(paths);
  view.keyword = u"key";
  const std::vector<std::string> helpText = view.pane;
  int pumps = 0;
  int mismatches = 0;
  view.onPump = [&] {
    ++pumps;
    const std::vector<std::string> expected = c.paneFollowsEveryPump ? LogLines() : helpText;
    if (view.pane != expected) ++mismatches;
  };
  Logic().btnSearchClick();

  EXPECT_GT(pumps, 300);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(view.pane, LogLines());
  EXPECT_LT(view.pane.size(), 300u) << "the log was cleared during the run";
  EXPECT_EQ(RunLog().end()[-2], "共搜索到 300 个结果。");
  EXPECT_EQ(RunLog().back(), "结果文件：" + kResult);
  if (!c.paneFollowsEveryPump) {
    EXPECT_EQ(view.logBatches, 2) << "help text, then one batch";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LogBatches,
                         ::testing::Values(BatchCase{"ClockStill", 0, false},
                                           BatchCase{"ClockPastTheInterval",
                                                     MainWindowLogic::kRefreshMs, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLogic, OutsideARunEachLineShowsAtOnce) {
  Logic();
  EXPECT_THAT(view.pane, ElementsAre("", "程序可一次从多个文本文件中搜索含有关键字的行。", "",
                                     "若搜索结果不为空，则保存并打开之。"));
  for (int i = 0; i < 510; ++i) {
    Logic().AddLogLine("line " + std::to_string(i));
    ASSERT_EQ(view.pane, LogLines()) << "after line " << i;
  }
}

TEST_F(WindowLogic, ProgressIsRepaintedAtMostOncePerInterval) {
  std::vector<std::string> paths;
  for (int i = 0; i < 50; ++i) {
    paths.push_back("/data/f" + std::to_string(i) + ".txt");
    platform.files[paths.back()] = std::string(100 + i, 'x') + " key\r\n";
  }
  Choose(paths);
  view.keyword = u"key";
  Logic().btnSearchClick();
  // The reset to 0 and the first report; the clock never moved on.
  EXPECT_EQ(view.progress.size(), 2u);
  EXPECT_FALSE(view.state.progressVisible);

  view.progress.clear();
  clockStep = MainWindowLogic::kRefreshMs;
  Logic().btnSearchClick();
  EXPECT_GT(view.progress.size(), 50u) << "one report before each file at least";
  EXPECT_TRUE(std::is_sorted(view.progress.begin(), view.progress.end()));
  EXPECT_LE(view.progress.back(), 1000);
}

TEST_F(WindowLogic, ChooserReplacesOnConfirmAndKeepsOnCancel) {
  struct Step {
    std::optional<std::vector<std::string>> answer;
    std::vector<std::string> expected;
    std::string tooltip;
  };
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("/data/f" + std::to_string(i) + ".csv");
  std::vector<std::string> ten(eleven.begin(), eleven.begin() + 10);
  std::string tenLines;
  for (const std::string& p : ten) tenLines += (tenLines.empty() ? "" : "\n") + p;
  const Step steps[] = {
      {std::vector<std::string>{"/data/a.txt", "/data/b.csv"},
       {"/data/a.txt", "/data/b.csv"},
       "/data/a.txt\n/data/b.csv"},
      {std::nullopt, {"/data/a.txt", "/data/b.csv"}, "/data/a.txt\n/data/b.csv"},
      {ten, ten, tenLines},
      {eleven, eleven, "11 个文件"},
  };
  for (const Step& step : steps) {
    view.nextChoice = step.answer;
    Logic().btnSelectClick();
    EXPECT_EQ(Logic().Selection(), step.expected);
    EXPECT_EQ(view.tooltip, step.tooltip);
  }
}

TEST_F(WindowLogic, TakenFilesReplaceTheSelectionOnlyWhileIdle) {
  platform.files["/data/a.txt"] = "key\r\n";
  Choose({"/data/a.txt"});
  EXPECT_FALSE(Logic().TakeFiles({})) << "nothing to take";
  EXPECT_EQ(Logic().Selection(), std::vector<std::string>{"/data/a.txt"});

  view.keyword = u"key";
  bool taken = true;
  bool accepts = true;
  view.onPump = [&] {
    accepts = Logic().AcceptsDrops();
    taken = Logic().TakeFiles({"/data/other.csv"});
  };
  Logic().btnSearchClick();
  EXPECT_FALSE(accepts);
  EXPECT_FALSE(taken);
  EXPECT_EQ(Logic().Selection(), std::vector<std::string>{"/data/a.txt"});

  EXPECT_TRUE(Logic().AcceptsDrops());
  EXPECT_TRUE(Logic().TakeFiles({"/data/x.csv", "/data/y.txt"}));
  EXPECT_EQ(Logic().Selection(), (std::vector<std::string>{"/data/x.csv", "/data/y.txt"}));
  EXPECT_EQ(view.tooltip, "/data/x.csv\n/data/y.txt");

  // A folder stands for its record files, in the place where it was named.
  platform.folders = {"/data/records", "/data/empty"};
  folderContents["/data/records"].files = {"/data/records/a.txt", "/data/records/sub/b.csv"};
  EXPECT_TRUE(Logic().TakeFiles({"/data/z.txt", "/data/records", "/data/empty", "/data/c.csv"}));
  EXPECT_EQ(Logic().Selection(),
            (std::vector<std::string>{"/data/z.txt", "/data/records/a.txt",
                                      "/data/records/sub/b.csv", "/data/c.csv"}));
  EXPECT_FALSE(Logic().TakeFiles({"/data/empty"})) << "nothing to search in it";
  EXPECT_EQ(Logic().Selection().size(), 4u);
}

struct DoubleClickCase {
  const char* name;
  std::int64_t after;  // milliseconds from the click that started the run
  bool stops;
  friend void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }
};

class DoubleClick : public WindowLogic, public ::testing::WithParamInterface<DoubleClickCase> {};

// The second click of a double-click on 搜索 lands on 停止, which the first click put there: it is
// no stop. A click after the system's double-click time is.
TEST_P(DoubleClick, OnSearchStartsARunThatASecondClickWithinTheTimeDoesNotStop) {
  const DoubleClickCase& c = GetParam();
  view.doubleClickMs = 500;
  platform.files["/data/a.txt"] = "key one\r\n";
  platform.files["/data/b.txt"] = "key two\r\n";
  Choose({"/data/a.txt", "/data/b.txt"});
  view.keyword = u"key";
  const std::int64_t start = clockMs;
  std::vector<ViewState> seen;
  view.onPump = [&] {
    if (!seen.empty()) return;
    clockMs = start + c.after;
    Logic().btnSearchClick();
    seen.push_back(view.state);
  };
  Logic().btnSearchClick();

  EXPECT_THAT(seen, ElementsAre(c.stops ? kStoppingView : kRunningView));
  if (c.stops) {
    EXPECT_THAT(RunLog(), ElementsAre("已停止。", "搜索结束！", "停止前共搜索到 0 个结果。"));
  } else {
    EXPECT_EQ(platform.files.at(kResult), "key one\r\nkey two\r\n");
    EXPECT_THAT(platform.editorRequests, ElementsAre(kResult));
  }
  EXPECT_EQ(view.state, kIdleView);
}

INSTANTIATE_TEST_SUITE_P(Table, DoubleClick,
                         ::testing::Values(DoubleClickCase{"AtOnce", 0, false},
                                           DoubleClickCase{"JustWithin", 499, false},
                                           DoubleClickCase{"JustAfter", 500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PastedLinesCase {
  const char* name;
  std::u16string keyword;     // pasted into the field
  std::u16string listBefore;  // the list confirmed before the paste
  bool edited;                // the field tells the window of the change (else the click finds it)
  std::u16string field;       // the field after the paste and after the search
  std::u16string list;        // what the list editor shows after the search
  std::string caption;
  bool logged;  // the log says that the lines were moved
  std::string result;
  friend void PrintTo(const PastedLinesCase& c, std::ostream* os) { *os << c.name; }
};

class PastedLines : public WindowLogic, public ::testing::WithParamInterface<PastedLinesCase> {};

// Several lines pasted into the keyword field are a column of keywords, not one keyword (no line
// of a file holds a line break): they join the keyword list, whether the field told of the paste
// or the Search click finds them. A line break at either end of one keyword is trimmed as before.
TEST_P(PastedLines, BecomeTheKeywordList) {
  const PastedLinesCase& c = GetParam();
  platform.files["/data/a.txt"] = "1,王秀英\r\n2,李四\r\n3,张三\r\n";
  Choose({"/data/a.txt"});
  view.editList = [&](const std::u16string&, const KeywordListEditor&) { return c.listBefore; };
  Logic().btnListClick();

  view.keyword = c.keyword;
  if (c.edited) {
    Logic().KeywordEdited();
    EXPECT_EQ(view.keyword, c.field);
    EXPECT_EQ(view.listCaption, c.caption) << "counted at once";
  }
  Logic().btnSearchClick();

  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.state, kIdleView);
  EXPECT_EQ(view.keyword, c.field);
  EXPECT_EQ(view.listCaption, c.caption);
  const std::string moved = "关键字有多行：已将这 2 个关键字移入关键字列表（每行一个）。";
  EXPECT_EQ(RunLog().front() == moved, c.logged) << RunLog().front();
  EXPECT_EQ(platform.files.at(kResult), c.result);
  std::u16string shown;
  view.editList = [&](const std::u16string& list, const KeywordListEditor&) {
    shown = list;
    return std::nullopt;
  };
  Logic().btnListClick();
  EXPECT_EQ(shown, c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PastedLines,
    ::testing::Values(PastedLinesCase{"TwoNamesCrLf", u"王秀英\r\n李四", u"", true, u"",
                                      u"王秀英\r\n李四", "列表(2)", true, "1,王秀英\r\n2,李四\r\n"},
                      PastedLinesCase{"TwoNamesLfFoundAtTheSearch", u" 王秀英\n李四\n", u"", false,
                                      u"", u"王秀英\n李四", "列表(2)", true,
                                      "1,王秀英\r\n2,李四\r\n"},
                      PastedLinesCase{"TwoNamesCr", u"王秀英\r李四", u"", true, u"",
                                      u"王秀英\r李四", "列表(2)", true, "1,王秀英\r\n2,李四\r\n"},
                      PastedLinesCase{"JoiningAList", u"王秀英\r\n李四\r\n", u"张三", true, u"",
                                      u"张三\n王秀英\r\n李四", "列表(3)", true,
                                      "1,王秀英\r\n2,李四\r\n3,张三\r\n"},
                      PastedLinesCase{"OneNameAndALineEnd", u"王秀英\r\n", u"", true, u"王秀英\r\n",
                                      u"", "列表…", false, "1,王秀英\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
  const char* name;
  std::u16string keyword;
  std::u16string pasted;  // into the list editor, then confirmed
  bool ignoreCase;
  std::string editorCount;  // what the editor says under the list
  std::string caption;      // the list button's, after the editor closed
  std::string result;
  std::vector<std::string> listLines;  // the log's count of the list, and what it found nothing of
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class KeywordList : public WindowLogic, public ::testing::WithParamInterface<ListCase> {};

// A column pasted from Excel into the list editor (CR LF, blanks around names, a blank line at the
// end) is searched together with the field's keyword; the editor and the list button count the
// keywords as the search takes them, the log names those that found nothing.
TEST_P(KeywordList, IsCountedAndSearchedWithTheField) {
  const ListCase& c = GetParam();
  platform.files["/data/a.csv"] = "1,王秀英\r\n2,李四\r\n3,张三\r\n4,ABC-1\r\n5,abc-2\r\n";
  Choose({"/data/a.csv"});
  view.keyword = c.keyword;
  view.ignoreCase = c.ignoreCase;
  Logic().KeywordEdited();
  EXPECT_EQ(view.listCaption, "列表…") << "no list yet";
  std::string editorCount;
  view.editList = [&](const std::u16string& shown, const KeywordListEditor& editor) {
    EXPECT_EQ(shown, u"");
    editorCount = editor.CountText(c.pasted);
    return std::optional<std::u16string>(c.pasted);
  };
  Logic().btnListClick();
  EXPECT_EQ(editorCount, c.editorCount);
  EXPECT_EQ(view.listCaption, c.caption);

  // A cancelled editor leaves the list as it was.
  view.editList = [&](const std::u16string& shown, const KeywordListEditor&) {
    EXPECT_EQ(shown, c.pasted);
    return std::optional<std::u16string>();
  };
  Logic().btnListClick();
  EXPECT_EQ(view.listCaption, c.caption);

  Logic().btnSearchClick();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(platform.files.at(kResult), c.result);
  std::vector<std::string> listLines;
  for (const std::string& line : RunLog()) {
    if (line.starts_with("关键字列表") || line.starts_with("列表中")) listLines.push_back(line);
  }
  EXPECT_EQ(listLines, c.listLines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeywordList,
    ::testing::Values(
        ListCase{
            "ExcelColumn",
            u"",
            u"王秀英\r\n李四 \r\n\t张三\r\n无名氏\r\n\r\n",
            false,
            "共 4 个关键字",
            "列表(4)",
            "1,王秀英\r\n2,李四\r\n3,张三\r\n",
            {"关键字列表：共 4 个关键字。", "列表中的 4 个关键字有 1 个没有搜索到结果：无名氏"}},
        ListCase{"FieldAndList",
                 u" ABC ",
                 u"王秀英\r\n李四\r\n",
                 false,
                 "共 2 个关键字",
                 "列表(3)",
                 "1,王秀英\r\n2,李四\r\n4,ABC-1\r\n",
                 {"关键字列表：共 3 个关键字。", "列表中的 3 个关键字都搜索到了结果。"}},
        ListCase{"FieldRepeatsTheList",
                 u"李四",
                 u"王秀英\r\n李四\r\n李四",
                 false,
                 "共 2 个关键字",
                 "列表(2)",
                 "1,王秀英\r\n2,李四\r\n",
                 {"关键字列表：共 2 个关键字。", "列表中的 2 个关键字都搜索到了结果。"}},
        ListCase{"AlikeButForCaseWhenCaseIsIgnored",
                 u"",
                 u"abc\r\nABC\r\n张三",
                 true,
                 "共 2 个关键字",
                 "列表(2)",
                 "3,张三\r\n4,ABC-1\r\n5,abc-2\r\n",
                 {"关键字列表：共 2 个关键字。", "列表中的 2 个关键字都搜索到了结果。"}},
        ListCase{"AlikeButForCaseWhenCaseCounts",
                 u"",
                 u"abc\r\nABC\r\n张三",
                 false,
                 "共 3 个关键字",
                 "列表(3)",
                 "3,张三\r\n4,ABC-1\r\n5,abc-2\r\n",
                 {"关键字列表：共 3 个关键字。", "列表中的 3 个关键字都搜索到了结果。"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The letter-case box: off, the search is exact; on, A-Z and a-z match either case (order numbers
// written dd2024… and DD2024…), for one keyword as for a list, and nothing else is folded. The
// list button's count follows the box at once.
TEST_F(WindowLogic, IgnoreCaseMatchesAsciiLettersEitherWay) {
  struct Case {
    const char* name;
    std::u16string keyword;
    std::u16string list;
    bool ignoreCase;
    std::string caption;
    std::string result;
  };
  const Case cases[] = {
      {"one keyword, case counts", u"dd2024", u"", false, "列表…", "2,dd2024-002\r\n"},
      {"one keyword, case ignored", u"dd2024", u"", true, "列表…",
       "1,DD2024-001\r\n2,dd2024-002\r\n3,Dd2024-003\r\n"},
      {"a list, case counts", u"", u"DD2024\r\ndd2024\r\nＤＤ", false, "列表(3)",
       "1,DD2024-001\r\n2,dd2024-002\r\n4,ＤＤ2024-004\r\n"},
      {"a list, case ignored", u"", u"DD2024\r\ndd2024\r\nｄｄ", true, "列表(2)",
       "1,DD2024-001\r\n2,dd2024-002\r\n3,Dd2024-003\r\n"},
  };
  platform.files["/data/o.csv"] =
      "1,DD2024-001\r\n2,dd2024-002\r\n3,Dd2024-003\r\n4,ＤＤ2024-004\r\n";
  Choose({"/data/o.csv"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files.erase(kResult);
    view.editList = [&](const std::u16string&, const KeywordListEditor&) { return c.list; };
    Logic().btnListClick();
    view.keyword = c.keyword;
    view.ignoreCase = c.ignoreCase;
    Logic().IgnoreCaseToggled();
    EXPECT_EQ(view.listCaption, c.caption);
    Logic().btnSearchClick();
    EXPECT_EQ(platform.files.at(kResult), c.result);
  }
}

// 整个单元格匹配 reaches the search: 王伟 then finds the cell 王伟 and not 王伟东, with one keyword
// and with a list.
TEST_F(WindowLogic, TheWholeCellBoxMakesAKeywordMatchOnlyAWholeCell) {
  struct Case {
    const char* name;
    std::u16string keyword;
    std::u16string list;
    bool wholeCell;
    std::string result;
  };
  const Case cases[] = {
      {"one keyword, box off", u"王伟", u"", false, "1,王伟东\r\n2,\"王伟\"\r\n3,王伟 ,x\r\n"},
      {"one keyword, box on", u"王伟", u"", true, "2,\"王伟\"\r\n3,王伟 ,x\r\n"},
      {"a list, box on", u"", u"王伟\r\nx", true, "2,\"王伟\"\r\n3,王伟 ,x\r\n"},
  };
  platform.files["/data/w.csv"] = "1,王伟东\r\n2,\"王伟\"\r\n3,王伟 ,x\r\n";
  Choose({"/data/w.csv"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files.erase(kResult);
    view.editList = [&](const std::u16string&, const KeywordListEditor&) { return c.list; };
    Logic().btnListClick();
    view.keyword = c.keyword;
    view.wholeCell = c.wholeCell;
    Logic().WholeCellToggled();
    Logic().btnSearchClick();
    EXPECT_EQ(platform.files.at(kResult), c.result);
  }
}

// 标注来源 and 保留表头 reach the search: each record is preceded by its file as the log names it
// (a file of a dropped folder by its path below that folder), its line and the keyword; a record
// file's header comes before its first hit unless it is the header written last.
TEST_F(WindowLogic, TheLayoutBoxesPutTheSourceAndTheHeadersIntoTheResult) {
  struct Case {
    const char* name;
    bool withSource;
    bool header;
    std::string result;
  };
  const Case cases[] = {
      {"both off", false, false, "王伟,1\r\n王伟,4\r\n王伟,5\r\n"},
      {"with source", true, false,
       "1月.csv,2,王伟,王伟,1\r\nsub/2月.csv,3,王伟,王伟,4\r\nc.csv,2,王伟,王伟,5\r\n"},
      {"headers", false, true, "姓名,号码\r\n王伟,1\r\n王伟,4\r\n名字,电话\r\n王伟,5\r\n"},
      {"both", true, true,
       "来源文件,位置,命中关键字,姓名,号码\r\n1月.csv,2,王伟,王伟,1\r\n"
       "sub/"
       "2月.csv,3,王伟,王伟,4\r\n来源文件,位置,命中关键字,名字,电话\r\nc.csv,2,王伟,王伟,5\r\n"},
  };
  platform.folders = {"/data/exports"};
  platform.files["/data/exports/1月.csv"] = "姓名,号码\r\n王伟,1\r\n李娜,2\r\n";
  platform.files["/data/exports/sub/2月.csv"] = "姓名,号码\r\n张三,3\r\n王伟,4\r\n";
  platform.files["/data/c.csv"] = "名字,电话\r\n王伟,5\r\n";
  folderContents["/data/exports"] = {{"/data/exports/1月.csv", "/data/exports/sub/2月.csv"}, {}};
  ASSERT_TRUE(Logic().TakeFiles({"/data/exports", "/data/c.csv"}));
  view.keyword = u"王伟";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files.erase(kResult);
    view.withSource = c.withSource;
    view.header = c.header;
    Logic().btnSearchClick();
    EXPECT_EQ(platform.files.at(kResult), c.result);
    EXPECT_THAT(RunLog(), Contains("正在搜索 sub/2月.csv"));
  }
}

struct DroppedNameCase {
  const char* name;
  std::string encoding;          // the result encoding chosen
  std::vector<std::string> put;  // in the dropped folder besides 1月.csv, found in this order
  std::string line;              // the log line that names one of them
};

// Every log line names a file of a dropped folder as "正在搜索" does, by its path below that
// folder: two files of one name in different sub-folders are told apart. Here the window's own
// folder is dropped, which also holds the result folder and the file a run of this second wrote.
TEST_F(WindowLogic, ADroppedFoldersFileIsNamedByItsPathBelowTheFolderInEveryLine) {
  const std::string gbk = "\xCD\xF5\xCE\xB0,1\r\n";  // 王伟 in GBK
  const std::vector<DroppedNameCase> cases = {
      {"auto's choice of UTF-8",
       "auto",
       {"/app/sub/2月.csv"},
       "结果编码“自动”：sub/2月.csv 是 UTF-8 文件，结果写成“UTF-8（带 BOM）”。"},
      {"the run's own result file",
       "original",
       {kResult},
       "跳过 搜索结果/2012-08-21 14-03-27.csv：它是本次搜索的结果文件。"},
  };
  for (const DroppedNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.folders = {"/app", kResultFolder};
    platform.files["/app/1月.csv"] = gbk;
    platform.files["/app/sub/2月.csv"] = "\xEF\xBB\xBF王伟,2\r\n";
    platform.files[kResult] = gbk;  // an earlier run of this second
    std::vector<std::string> found = {"/app/1月.csv"};
    found.insert(found.end(), c.put.begin(), c.put.end());
    folderContents["/app"] = {found, {}};
    settings[MainWindowLogic::kResultEncodingSetting] = c.encoding;
    Restart();
    ASSERT_TRUE(Logic().TakeFiles({"/app"}));
    view.keyword = u"王伟";

    Logic().btnSearchClick();

    EXPECT_THAT(RunLog(), Contains(c.line));
    EXPECT_TRUE(view.errors.empty());
  }
}

// Each layout box comes back after a restart as the user left it, independently of the other.
TEST_F(WindowLogic, TheLayoutBoxesAreKeptAcrossARestart) {
  struct Case {
    bool withSource;
    bool header;
  };
  Logic();
  EXPECT_FALSE(view.withSource) << "a user who never ticked it";
  EXPECT_FALSE(view.header);
  for (const Case c :
       {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.withSource) + std::to_string(c.header));
    view.withSource = c.withSource;
    Logic().WithSourceToggled();
    view.header = c.header;
    Logic().HeaderToggled();
    Restart();
    Logic();
    EXPECT_EQ(view.withSource, c.withSource);
    EXPECT_EQ(view.header, c.header);
  }
}

struct UnmatchedCase {
  const char* name;
  std::u16string keyword;
  std::u16string list;
  bool stop;                        // the user stops the run in the first file
  std::vector<std::string> copied;  // none: nothing to copy
  friend void PrintTo(const UnmatchedCase& c, std::ostream* os) { *os << c.name; }
};

class UnmatchedKeywords : public WindowLogic,
                          public ::testing::WithParamInterface<UnmatchedCase> {};

// The log names twenty keywords that found nothing; the log's menu copies all of them, one a line,
// in the list's order. Only a list searched through every file can say what is nowhere.
TEST_P(UnmatchedKeywords, AreAllCopiedFromTheLogMenu) {
  const UnmatchedCase& c = GetParam();
  platform.files["/data/a.csv"] = "1,王秀英\r\n2,李四\r\n";
  platform.files["/data/b.csv"] = "3,张三\r\n";
  Choose({"/data/a.csv", "/data/b.csv"});
  view.editList = [&](const std::u16string&, const KeywordListEditor&) { return c.list; };
  Logic().btnListClick();
  view.keyword = c.keyword;
  if (c.stop) {
    view.onPump = [&] {
      if (platform.inputsOpened > 0) Logic().EscapePressed();
    };
  }
  Logic().btnSearchClick();

  EXPECT_EQ(Logic().HasUnmatched(), !c.copied.empty());
  view.clipboard = {"before"};
  Logic().CopyUnmatched();
  EXPECT_EQ(view.clipboard, c.copied.empty() ? std::vector<std::string>{"before"} : c.copied);
}

std::u16string ManyAbsent() {
  std::u16string list = u"王秀英\r\n";
  for (int i = 1; i <= 24; ++i) {
    const std::string number = std::to_string(100 + i);
    list += u"无名" + std::u16string(number.begin(), number.end()) + u"\r\n";
  }
  return list + u"张三\r\n";
}

std::vector<std::string> ManyAbsentCopied() {
  std::vector<std::string> names;
  for (int i = 1; i <= 24; ++i) names.push_back("无名" + std::to_string(100 + i));
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnmatchedKeywords,
    ::testing::Values(
        UnmatchedCase{"MoreThanTheLogNames", u"", ManyAbsent(), false, ManyAbsentCopied()},
        UnmatchedCase{"TheFieldsKeywordToo", u"赵六", u"王秀英\r\n李四", false, {"赵六"}},
        UnmatchedCase{"AllFound", u"", u"王秀英\r\n张三", false, {}},
        UnmatchedCase{"OneKeyword", u"赵六", u"", false, {}},
        UnmatchedCase{"Stopped", u"", ManyAbsent(), true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The list editor loads a keyword file through the window: the first column, read in the window's
// legacy code page when it is neither UTF-16 nor UTF-8, the first row of a .csv or a workbook
// being the column's title, skipped unless kept, and named on the check box; a .txt has no title
// row; a file that cannot be read, or is no list, is an error box's text naming it.
TEST_F(WindowLogic, TheListEditorLoadsAKeywordFile) {
  // 序号,姓名 / "王秀英",1 / 李四,2 in GBK.
  platform.files["/lists/名单.csv"] =
      "\xD0\xF2\xBA\xC5,\xD0\xD5\xC3\xFB\r\n\"\xCD\xF5\xD0\xE3\xD3\xA2\",1\r\n"
      "\xC0\xEE\xCB\xC4,2\r\n";
  platform.files["/lists/名单.txt"] = "\xCD\xF5\xD0\xE3\xD3\xA2\r\n\xC0\xEE\xCB\xC4\r\n";
  platform.files["/lists/客户.xlsx"] = WorkbookFixture("xlsxwriter.xlsx");
  platform.files["/lists/旧.xls"] = WorkbookFixture("compound.xls");
  platform.faults.openForReading["/lists/locked.csv"] = EACCES;
  platform.files["/lists/locked.csv"] = "x\r\n";
  struct LoadCase {
    const char* path;
    bool keepHeader;
    std::optional<std::u16string> text;
    std::string caption;
    std::string error = {};
  };
  const std::vector<LoadCase> cases = {
      {"/lists/名单.csv", false, u"王秀英\n李四\n", "保留第一行“序号”（标题行）"},
      {"/lists/名单.csv", true, u"序号\n王秀英\n李四\n", "保留第一行“序号”（标题行）"},
      {"/lists/名单.txt", false, u"王秀英\n李四\n", "保留第一行（标题行）"},
      // The first sheet's first column; the hidden second sheet is no part of the list.
      {"/lists/客户.xlsx", false, u"张三\n李四\n王五\n", "保留第一行“姓名”（标题行）"},
      {"/lists/客户.xlsx", true, u"姓名\n张三\n李四\n王五\n", "保留第一行“姓名”（标题行）"},
      {"/lists/旧.xls", false, std::nullopt, "保留第一行（标题行）",
       "旧.xls是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索。"},
      {"/lists/locked.csv", false, std::nullopt, "保留第一行（标题行）",
       "/lists/locked.csv: Permission denied."},
  };
  std::vector<KeywordListEditor::Loaded> loads;
  view.editList = [&](const std::u16string&, const KeywordListEditor& editor) {
    for (const LoadCase& c : cases) loads.push_back(editor.Load(c.path, c.keepHeader));
    return loads.front().text;
  };
  Logic().btnListClick();

  ASSERT_EQ(loads.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].path) + (cases[i].keepHeader ? " kept" : " skipped"));
    EXPECT_EQ(loads[i].text, cases[i].text);
    EXPECT_EQ(KeywordListEditor::KeepHeaderCaption(loads[i]), cases[i].caption);
    EXPECT_EQ(loads[i].error, cases[i].error);
  }
  EXPECT_EQ(view.listCaption, "列表(2)");
}

// 姚志强 and 郑伟强 in GBK are valid UTF-8 too ("Ҧ־ǿ", "֣ΰǿ"), too short a list to tell: loaded
// into the list it is searched in both readings, so the GBK record is found, and the keyword that
// found nothing is copied as GBK reads it.
TEST_F(WindowLogic, AListFileThatReadsTwoWaysIsSearchedInBoth) {
  platform.files["/lists/黑名单.txt"] = "\xD2\xA6\xD6\xBE\xC7\xBF\r\n\xD6\xA3\xCE\xB0\xC7\xBF\r\n";
  const std::string record = "1,\xD2\xA6\xD6\xBE\xC7\xBF,\xCE\xDE\r\n";  // 1,姚志强,无
  platform.files["/data/a.csv"] = record + "2,x\r\n";
  Choose({"/data/a.csv"});
  view.editList = [&](const std::u16string&, const KeywordListEditor& editor) {
    return editor.Load("/lists/黑名单.txt", false).text;
  };
  Logic().btnListClick();
  Logic().btnSearchClick();

  ASSERT_EQ(platform.files.count(kResult), 1u) << "nothing found";
  EXPECT_EQ(platform.files.at(kResult), record);
  view.clipboard = {};
  Logic().CopyUnmatched();
  EXPECT_EQ(view.clipboard, std::vector<std::string>{"郑伟强"});
}

// A name is bytes on Linux, and from an archive made on a Chinese Windows they are often GBK:
// the file is searched under its own name, and shown with U+FFFD for what is no UTF-8.
TEST_F(WindowLogic, ANameThatIsNoUtf8IsSearchedAndShownWithReplacementCharacters) {
  const std::string gbk = "/data/\xD6\xD0\xCE\xC4.txt";  // 中文.txt
  const std::string shown = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt";
  platform.files[gbk] = "key one\r\n";
  Choose({gbk});
  view.keyword = u"key";
  Logic().btnSearchClick();

  EXPECT_EQ(Logic().Selection(), std::vector<std::string>{gbk});
  EXPECT_EQ(view.tooltip, "/data/" + shown);
  EXPECT_EQ(platform.files.at(kResult), "key one\r\n");
  EXPECT_EQ(RunLog().front(), "正在搜索 " + shown);
  EXPECT_EQ(view.pane, LogLines());
}

// A folder that cannot be read is not passed over in silence: the log names it and says why.
TEST_F(WindowLogic, AnUnreadableFolderOfATakenFolderIsNamedInTheLog) {
  platform.folders = {"/data/records", "/data/locked"};
  folderContents["/data/records"] = {{"/data/records/a.txt", "/data/records/open/b.txt"},
                                     {{"/data/records/secret", "Permission denied"}}};
  folderContents["/data/locked"] = {{}, {{"/data/locked", "Permission denied"}}};
  const std::string secret =
      "文件夹 /data/records/secret 无法读取（Permission denied），其中的文件不会被搜索。";
  const std::string locked =
      "文件夹 /data/locked 无法读取（Permission denied），其中的文件不会被搜索。";

  EXPECT_TRUE(Logic().TakeFiles({"/data/records"}));
  EXPECT_EQ(Logic().Selection(),
            (std::vector<std::string>{"/data/records/a.txt", "/data/records/open/b.txt"}));
  EXPECT_THAT(RunLog(), ElementsAre(secret));

  EXPECT_FALSE(Logic().TakeFiles({"/data/locked"})) << "nothing to search in it";
  EXPECT_EQ(Logic().Selection().size(), 2u);
  EXPECT_THAT(RunLog(), ElementsAre(secret, locked));
  EXPECT_EQ(view.pane, LogLines());
}

struct EncodingChoiceCase {
  const char* name;
  std::optional<std::string> saved;  // the setting from an earlier run of the program
  std::optional<int> picked;         // the entry the user picks before the restart
  int shown;                         // the entry chosen after the restart
  std::string result;
};

// The choice of the result's encoding is kept by the system's settings: after a restart the
// window shows it chosen and its runs write in it. A user who never chose, or whose setting the
// window does not offer (the command line's utf-8, another version's), gets auto, which over a
// GBK file beside a UTF-8 one writes UTF-8 with the mark and says so first in the log.
TEST_F(WindowLogic, TheResultEncodingIsKeptAcrossARestart) {
  const std::string gbk = "\xC6\xBB\xB9\xFB,1\r\n";        // 苹果 in GBK
  const std::string utf8 = "苹果,2,一二三四五六七八\r\n";  // enough to tell a UTF-8 file
  const std::string converted = "\xEF\xBB\xBF苹果,1\r\n" + utf8;
  const std::vector<EncodingChoiceCase> cases = {
      {"nothing kept", std::nullopt, std::nullopt, 0, converted},
      {"each line's own bytes picked", std::nullopt, 1, 1, gbk + utf8},
      {"the legacy code page picked", "original", 2, 2,
       gbk + "\xC6\xBB\xB9\xFB,2,\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF"
             "\xB0\xCB\r\n"},
      {"UTF-8 with the mark picked", "legacy", 3, 3, converted},
      {"auto picked again", "utf-8-bom", 0, 0, converted},
      {"kept from an earlier run", "original", std::nullopt, 1, gbk + utf8},
      {"a setting the window does not offer", "utf-8", std::nullopt, 0, converted},
  };
  for (const EncodingChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files["/data/gbk.csv"] = gbk;
    platform.files["/data/utf8.csv"] = utf8;
    settings.clear();
    if (c.saved) settings[MainWindowLogic::kResultEncodingSetting] = *c.saved;
    Restart();
    Logic();
    EXPECT_THAT(view.resultEncodings,
                ElementsAre("自动", "原样", "旧代码页（GBK）", "UTF-8（带 BOM）"));
    if (c.picked) Logic().ResultEncodingChosen(*c.picked);

    Restart();
    Choose({"/data/gbk.csv", "/data/utf8.csv"});
    view.keyword = u"苹果";
    Logic().btnSearchClick();

    EXPECT_EQ(view.resultEncoding, c.shown);
    EXPECT_EQ(platform.files.at(kResult), c.result);
    EXPECT_EQ(
        RunLog().front() == "结果编码“自动”：utf8.csv 是 UTF-8 文件，结果写成“UTF-8（带 BOM）”。",
        c.shown == 0);
    EXPECT_EQ(view.state, kIdleView);
  }
}

// A GBK file whose one line is UTF-8 (the name matched only in that reading) is read in the
// legacy code page, so auto keeps each line's own bytes, as original does, and the result mixes
// the two. The note that says so advises choices the window offers, other than the one chosen,
// and never auto, which is what wrote them.
TEST_F(WindowLogic, TheMixedLinesNoteAdvisesChoicesTheWindowOffers) {
  platform.files["/data/mixed.csv"] = "\xCD\xF5\xCE\xB0,1\r\n王伟,2\r\n";  // 王伟 in GBK, in UTF-8
  for (const char* chosen : {"auto", "original"}) {
    SCOPED_TRACE(chosen);
    platform.files.erase(kResult);
    settings[MainWindowLogic::kResultEncodingSetting] = chosen;
    Restart();
    Choose({"/data/mixed.csv"});
    view.keyword = u"王伟";
    Logic().btnSearchClick();

    ASSERT_EQ(platform.files.at(kResult), platform.files.at("/data/mixed.csv"));
    const std::vector<std::string> log = RunLog();
    const auto note = std::find_if(log.begin(), log.end(), [](const std::string& line) {
      return line.find("记事本和 Excel 会把其中一种显示成乱码") != std::string::npos;
    });
    ASSERT_NE(note, log.end());
    const std::string advice = note->substr(note->find("结果编码选"));
    std::vector<std::string> named;
    for (std::size_t open = advice.find("“"); open != std::string::npos;
         open = advice.find("“", open + 1)) {
      const std::size_t from = open + std::string("“").size();
      named.push_back(advice.substr(from, advice.find("”", from) - from));
    }
    const std::string& current =
        view.resultEncodings.at(static_cast<std::size_t>(view.resultEncoding));
    EXPECT_EQ(named.size(), 2u) << advice;
    for (const std::string& choice : named) {
      EXPECT_THAT(view.resultEncodings, Contains(choice));
      EXPECT_NE(choice, current);
      EXPECT_NE(choice, "自动");
    }
  }
}

struct ResultCase {
  const char* name;
  std::function<void(FakePlatform&, FakeWindowView&, MainWindowLogic&)> setUp;
  bool kept;
  friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class ResultMenu : public WindowLogic, public ::testing::WithParamInterface<ResultCase> {};

// The log's context menu leads to the last result file whichever way its run ended, as long as
// the run kept lines there and the file is still there: the editor a run opens, and the file
// manager showing the file.
TEST_P(ResultMenu, OpensTheLastResultAndShowsItInItsFolder) {
  const ResultCase& c = GetParam();
  EXPECT_FALSE(Logic().HasResult()) << "no run yet";
  platform.files["/data/a.txt"] = "key one\r\n";
  platform.files["/data/b.txt"] = "key two\r\n";
  Choose({"/data/a.txt", "/data/b.txt"});
  view.keyword = u"key";
  c.setUp(platform, view, Logic());
  Logic().btnSearchClick();
  const std::size_t opened = platform.editorRequests.size();

  EXPECT_EQ(Logic().HasResult(), c.kept);
  EXPECT_EQ(RunLog().back() == "结果文件：" + kResult, c.kept);
  EXPECT_EQ(Logic().OpenResultText(),
            c.kept ? "打开结果文件（2012-08-21 14-03-27.csv）" : "打开结果文件")
      << "the menu entry names the file it opens";
  Logic().OpenResultFile();
  Logic().ShowResultFolder();
  if (!c.kept) {
    EXPECT_EQ(platform.editorRequests.size(), opened);
    EXPECT_TRUE(shownInFolder.empty());
    return;
  }
  EXPECT_EQ(platform.editorRequests.size(), opened + 1);
  EXPECT_EQ(platform.editorRequests.back(), kResult);
  EXPECT_THAT(shownInFolder, ElementsAre(kResult));

  // A later run that finds nothing leaves the menu on the file that holds lines.
  view.onPump = nullptr;
  platform.faults = {};
  view.keyword = u"nowhere";
  Logic().btnSearchClick();
  EXPECT_TRUE(Logic().HasResult());

  platform.files.erase(kResult);
  EXPECT_FALSE(Logic().HasResult()) << "the user deleted it";
  EXPECT_EQ(Logic().OpenResultText(), "打开结果文件");
  Logic().OpenResultFile();
  EXPECT_EQ(platform.editorRequests.size(), opened + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultMenu,
    ::testing::Values(ResultCase{"Ended", [](FakePlatform&, FakeWindowView&, MainWindowLogic&) {},
                                 true},
                      ResultCase{"StoppedAfterTheFirstFile",
                                 [](FakePlatform&, FakeWindowView& view, MainWindowLogic& logic) {
                                   view.onPump = [&logic] {
                                     const std::deque<std::string>& log = logic.Log().Lines();
                                     if (log.back().ends_with("搜索到 1 个结果。"))
                                       logic.EscapePressed();
                                   };
                                 },
                                 true},
                      ResultCase{"FailedAfterTheFirstFile",
                                 [](FakePlatform& platform, FakeWindowView&, MainWindowLogic&) {
                                   platform.faults.openForReading["/data/b.txt"] = EACCES;
                                 },
                                 true},
                      ResultCase{"FailedAtOnce",
                                 [](FakePlatform& platform, FakeWindowView&, MainWindowLogic&) {
                                   platform.faults.openForReading["/data/a.txt"] = EACCES;
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListShownCase {
  const char* name;
  std::u16string list;     // confirmed in the editor; empty: the editor cleared it
  std::u16string keyword;  // typed after the list was confirmed
  std::string caption;
  std::string tooltipKeywords;  // the tooltip's first line; empty: the button's own tooltip only
  std::vector<std::string> countLine;  // the run's count of keywords in the log
  friend void PrintTo(const ListShownCase& c, std::ostream* os) { *os << c.name; }
};

class ListShown : public WindowLogic, public ::testing::WithParamInterface<ListShownCase> {};

// A list stays searched after the search that used it: its button counts and names the keywords
// and every run's log counts them at its start, even for a list of one keyword, so that a keyword
// typed afterwards is not taken for the whole search. Cleared in the editor, the list is gone.
TEST_P(ListShown, OnTheListButtonAndInTheLogOfEveryRun) {
  const ListShownCase& c = GetParam();
  platform.files["/data/a.csv"] = "1,王伟\r\n2,李娜\r\n";
  Choose({"/data/a.csv"});
  view.editList = [](const std::u16string&, const KeywordListEditor&) {
    return std::optional<std::u16string>(u"张三\r\n李四\r\n");
  };
  Logic().btnListClick();
  view.editList = [&](const std::u16string&, const KeywordListEditor&) {
    return std::optional<std::u16string>(c.list);
  };
  Logic().btnListClick();
  view.keyword = c.keyword;
  Logic().KeywordEdited();

  EXPECT_EQ(view.listCaption, c.caption);
  const std::string own = WindowTexts::kListTooltip;
  EXPECT_EQ(view.listTooltip,
            c.tooltipKeywords.empty() ? own : "搜索的关键字：" + c.tooltipKeywords + "\n" + own);
  Logic().btnSearchClick();
  std::vector<std::string> countLine;
  for (const std::string& line : RunLog()) {
    if (line.starts_with("关键字列表")) countLine.push_back(line);
  }
  EXPECT_EQ(countLine, c.countLine);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListShown,
    ::testing::Values(ListShownCase{"OneKeywordAloneInTheList",
                                    u"王伟\r\n",
                                    u"",
                                    "列表(1)",
                                    "王伟",
                                    {"关键字列表：共 1 个关键字。"}},
                      ListShownCase{"TheFieldRepeatsAListOfOne",
                                    u"王伟",
                                    u"王伟",
                                    "列表(1)",
                                    "王伟",
                                    {"关键字列表：共 1 个关键字。"}},
                      ListShownCase{"AKeywordTypedAfterAListSearch",
                                    u"张三\r\n李四\r\n王五\r\n赵六\r\n钱七\r\n孙八\r\n",
                                    u"李娜",
                                    "列表(7)",
                                    "张三、李四、王五、赵六、钱七 等 7 个",
                                    {"关键字列表：共 7 个关键字。"}},
                      ListShownCase{"FiveAreNamedWithoutACount",
                                    u"张三\r\n李四\r\n王五\r\n赵六\r\n",
                                    u"王伟",
                                    "列表(5)",
                                    "张三、李四、王五、赵六、王伟",
                                    {"关键字列表：共 5 个关键字。"}},
                      ListShownCase{
                          "ALongKeywordIsCut",
                          u"这是一个很长的关键字，从电子表格里整段粘贴过来的\r\n😀😀😀😀😀😀😀😀😀😀😀\r\n",
                          u"",
                          "列表(2)",
                          "这是一个很长的关键字，从电子表格里整段…、😀😀😀😀😀😀😀😀😀…",
                          {"关键字列表：共 2 个关键字。"}},
                      ListShownCase{"ClearedInTheEditor", u"", u"王伟", "列表…", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  std::optional<std::string> saved;  // the setting kept last time
  std::vector<LayoutRect> screens;   // the screens' work areas now
  std::optional<WindowPlace> opens;  // where the window goes; nothing: its designed placement
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<LayoutRect> kOneScreen = {{0, 0, 1920, 1040}};
const std::vector<LayoutRect> kTwoScreens = {{0, 0, 1920, 1040}, {1920, -200, 1280, 984}};

class RememberedPlace : public WindowLogic, public ::testing::WithParamInterface<PlaceCase> {};

// The window opens where it was closed last time, unless no screen shows its title bar any more
// (a monitor removed, a smaller one): then where it was designed to open. One bigger than its
// screen is made to fit it. Closed again, it keeps where it stands.
TEST_P(RememberedPlace, OpensWhereItWasClosedWhileAScreenShowsIt) {
  const PlaceCase& c = GetParam();
  settings.erase(MainWindowLogic::kWindowPlaceSetting);
  if (c.saved) settings[MainWindowLogic::kWindowPlaceSetting] = *c.saved;
  view.screens = c.screens;
  Logic();
  if (c.opens) {
    EXPECT_THAT(view.moves, ElementsAre(*c.opens));
  } else {
    EXPECT_TRUE(view.moves.empty()) << view.moves.front().Text();
  }
  const WindowPlace designed{{767, 374, 386, 291}, false};
  EXPECT_EQ(view.place, c.opens.value_or(designed));

  view.place = WindowPlace{{40, 30, 900, 600}, true};
  EXPECT_TRUE(Logic().CloseRequested());
  EXPECT_EQ(settings[MainWindowLogic::kWindowPlaceSetting], "40,30,900,600,maximized");
  Restart();
  view.screens = kOneScreen;
  Logic();
  EXPECT_THAT(view.moves, ElementsAre(WindowPlace{{40, 30, 900, 600}, true}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RememberedPlace,
    ::testing::Values(
        PlaceCase{"TheFirstStart", std::nullopt, kOneScreen, std::nullopt},
        PlaceCase{"Moved", "100,80,700,500", kOneScreen, WindowPlace{{100, 80, 700, 500}, false}},
        PlaceCase{"Maximised", "100,80,700,500,maximized", kOneScreen,
                  WindowPlace{{100, 80, 700, 500}, true}},
        PlaceCase{"HalfOffTheLeftEdge", "-400,80,700,500", kOneScreen,
                  WindowPlace{{-400, 80, 700, 500}, false}},
        PlaceCase{"OnTheSecondScreen", "2000,-150,700,500", kTwoScreens,
                  WindowPlace{{2000, -150, 700, 500}, false}},
        PlaceCase{"TheSecondScreenRemoved", "2000,-150,700,500", kOneScreen, std::nullopt},
        PlaceCase{"TitleBarAboveTheScreen", "100,-100,700,500", kOneScreen, std::nullopt},
        PlaceCase{"OnlyACornerShows", "1880,100,700,500", kOneScreen, std::nullopt},
        PlaceCase{"BiggerThanTheScreen", "300,100,2500,1200", kOneScreen,
                  WindowPlace{{0, 0, 1920, 1040}, false}},
        PlaceCase{"TooFewNumbers", "100,80,700", kOneScreen, std::nullopt},
        PlaceCase{"NoSize", "100,80,0,500", kOneScreen, std::nullopt},
        PlaceCase{"NotNumbers", "left,top,700,500", kOneScreen, std::nullopt},
        PlaceCase{"AnUnknownState", "100,80,700,500,minimized", kOneScreen, std::nullopt},
        PlaceCase{"NoScreenAtAll", "100,80,700,500", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A close asked for during a run keeps the place the window has when it really closes, after the
// run has cleaned up.
TEST_F(WindowLogic, ClosingDuringARunKeepsThePlaceOnceTheRunHasEnded) {
  platform.files["/data/a.txt"] = "key one\r\n";
  platform.files["/data/b.txt"] = "key two\r\n";
  Choose({"/data/a.txt", "/data/b.txt"});
  view.keyword = u"key";
  bool keptDuringTheRun = false;
  bool closeAnswered = true;
  view.onPump = [&] {
    keptDuringTheRun |= settings.count(MainWindowLogic::kWindowPlaceSetting) > 0;
    if (Logic().Idle() || !closeAnswered) return;
    closeAnswered = Logic().CloseRequested();
    view.place = WindowPlace{{10, 20, 500, 400}, false};
  };
  Logic().btnSearchClick();
  EXPECT_FALSE(closeAnswered) << "the window stays until the run has cleaned up";
  EXPECT_FALSE(keptDuringTheRun);
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(settings[MainWindowLogic::kWindowPlaceSetting], "10,20,500,400");
}

}  // namespace
}  // namespace lumvex

namespace lumvex {
namespace {

// 结果格式 Excel 工作簿: the run writes 搜索结果/<time>.xlsx, each record cut into cells at its own
// file's delimiter and every cell text, opens it in the system's program for workbooks, and the
// choice and the whole-cell box are kept for the next start. An earlier run's workbook of the
// same second is never appended to: the next run takes "(2)". A stop mid-run leaves a workbook
// that opens with the rows written before it.
TEST_F(WindowLogic, AWorkbookResultReadsBackAndIsOpenedInTheSpreadsheet) {
  if (!test::OpenpyxlPresent()) GTEST_SKIP() << "python3-openpyxl is not installed";
  const std::string workbook = kResultFolder + "/2012-08-21 14-03-27.xlsx";
  const std::string second = kResultFolder + "/2012-08-21 14-03-27 (2).xlsx";
  struct Case {
    const char* name;
    bool stop;           // a stop once the big file's first block is read
    std::string result;  // where the run writes
    std::string dump;    // the workbook as openpyxl reads it
    bool opened;
  };
  const Case cases[] = {
      {"through every file", false, workbook,
       "sheet Sheet1 frozen=A2\n[\"张三\", \"510107199001011234\", \"0571\"] sss ---\n"
       "[\"x\", \"张三\", \"t\"] sss ---\n[\"key first\", null, null] s-- ---\n[\"key last\", "
       "null, null] s-- ---\n",
       true},
      {"again in the same second", false, second,
       "sheet Sheet1 frozen=A2\n[\"张三\", \"510107199001011234\", \"0571\"] sss ---\n"
       "[\"x\", \"张三\", \"t\"] sss ---\n[\"key first\", null, null] s-- ---\n[\"key last\", "
       "null, null] s-- ---\n",
       true},
      {"stopped in the big file", true, workbook,
       "sheet Sheet1 frozen=A2\n[\"张三\", \"510107199001011234\", \"0571\"] sss ---\n"
       "[\"x\", \"张三\", \"t\"] sss ---\n[\"key first\", null, null] s-- ---\n",
       false},
  };
  TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.result == workbook) platform = FakePlatform();
    platform.files["/data/a.csv"] = "张三,510107199001011234,0571\r\n李四,1,2\r\n";
    platform.files["/data/b.tsv"] = "x\t张三\tt\r\n";
    platform.files["/data/big.txt"] = ManyBlocks();
    platform.faults.readDelay["/data/big.txt"] = std::chrono::milliseconds(c.stop ? 30 : 0);
    settings.clear();
    Restart();
    Logic();
    EXPECT_THAT(view.resultFormats, ElementsAre("CSV", "Excel 工作簿"));
    EXPECT_EQ(view.resultFormat, 0) << "a user who never chose gets CSV";
    EXPECT_FALSE(view.wholeCell);
    Logic().ResultFormatChosen(1);
    view.wholeCell = true;
    Logic().WholeCellToggled();

    Restart();
    Choose({"/data/a.csv", "/data/b.tsv", "/data/big.txt"});
    EXPECT_EQ(view.resultFormat, 1) << "the choice is kept across a restart";
    EXPECT_TRUE(view.wholeCell) << "the box is kept across a restart";
    view.wholeCell = false;  // the search words below are parts of their cells
    bool stopped = false;
    int pumps = 0;
    view.onPump = [&] {
      if (!c.stop || stopped || platform.inputsOpened < 3 || ++pumps < 2) return;
      stopped = true;
      Logic().btnSearchClick();
    };
    view.keyword = u"张三";
    Logic().btnListClick();
    view.editList = [](const std::u16string&, const KeywordListEditor&) {
      return std::u16string(u"张三\nkey");
    };
    Logic().btnListClick();
    Logic().btnSearchClick();

    ASSERT_TRUE(platform.files.contains(c.result)) << "the workbook is kept";
    const std::string copy = temp / "copy.xlsx";
    TempFolder::WriteFile(copy, platform.files.at(c.result));
    EXPECT_EQ(test::DumpWorkbook(copy), c.dump);
    EXPECT_EQ(RunLog().back(), "结果文件：" + c.result);
    EXPECT_TRUE(platform.editorRequests.empty()) << "never the text editor for a workbook";
    EXPECT_EQ(platform.defaultProgramRequests,
              c.opened ? std::vector<std::string>{c.result} : std::vector<std::string>{});
    platform.defaultProgramRequests.clear();
    EXPECT_EQ(view.state, kIdleView);
    EXPECT_TRUE(view.errors.empty());
  }
}

}  // namespace
}  // namespace lumvex

namespace lumvex {
namespace {

// A disk that fills up while the workbook is written: the error box tells it, and what is left
// is a workbook that opens holding the first rows in order (the log names it), or no file at all
// when not even one row's workbook fits.
TEST_F(WindowLogic, AFullDiskLeavesAWorkbookOfTheFirstRowsOrNone) {
  if (!test::OpenpyxlPresent()) GTEST_SKIP() << "python3-openpyxl is not installed";
  const std::string workbook = kResultFolder + "/2012-08-21 14-03-27.xlsx";
  std::string records;
  for (int i = 0; i < 40000; ++i) records += "key " + std::to_string(i) + ",row\r\n";
  struct Case {
    const char* name;
    std::size_t capacity;
    bool kept;
  };
  const Case cases[] = {{"full after some rows", 200000, true}, {"full at once", 600, false}};
  TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files["/data/a.csv"] = records;
    platform.faults.resultCapacity = c.capacity;
    settings[MainWindowLogic::kResultFormatSetting] = "xlsx";
    Restart();
    Choose({"/data/a.csv"});
    view.keyword = u"key";
    Logic().btnSearchClick();

    ASSERT_EQ(view.errors.size(), 1u) << "the full disk is told";
    EXPECT_EQ(view.state, kIdleView);
    EXPECT_TRUE(platform.defaultProgramRequests.empty());
    ASSERT_EQ(platform.files.contains(workbook), c.kept);
    if (!c.kept) {
      EXPECT_THAT(RunLog(), ::testing::Not(Contains(HasSubstr("结果文件："))));
      continue;
    }
    EXPECT_EQ(RunLog().back(), "结果文件：" + workbook);
    const std::string copy = temp / "copy.xlsx";
    TempFolder::WriteFile(copy, platform.files.at(workbook));
    const std::string dump = test::DumpWorkbook(copy);
    ASSERT_TRUE(dump.starts_with("sheet Sheet1 frozen=A2\n")) << dump.substr(0, 200);
    // Every row kept is the next record, whole.
    std::istringstream rows(dump.substr(dump.find('\n') + 1));
    std::string row;
    int kept = 0;
    while (std::getline(rows, row)) {
      ASSERT_EQ(row, "[\"key " + std::to_string(kept) + "\", \"row\"] ss --");
      ++kept;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 40000);
  }
}

}  // namespace
}  // namespace lumvex
