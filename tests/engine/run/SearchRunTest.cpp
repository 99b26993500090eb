#include "engine/run/SearchRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scan/IoError.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf16.h"
#include "tests/engine/run/FakePlatform.h"
#include "tests/engine/run/RecordingHost.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

const std::string kApp = "/app/";
const std::string kFolder = "/app/搜索结果";
const std::string kResult = "/app/搜索结果/2012-08-21 14-03-27.csv";
// Logged after the cleanup of a failed run that left lines in the result file.
const std::string kKept = "出错前搜索到的结果已保留。";

// Logged after the cleanup of a stopped run.
std::string CountOf(std::int64_t kept) {
  return "停止前共搜索到 " + std::to_string(kept) + " 个结果。";
}

// The cleanup's traces in the journal: the observer told (the window goes back to idle), then the
// closing log line.
const std::vector<std::string> kCleanup = {"[cleaned up]", "搜索结束！"};

std::vector<std::string> Journal(std::vector<std::string> files, std::vector<std::string> after) {
  files.insert(files.end(), kCleanup.begin(), kCleanup.end());
  files.insert(files.end(), after.begin(), after.end());
  return files;
}

// Two matching lines near the start, a megabyte of others, one matching line at the very end:
// a scan that stops early never reaches the last one.
std::string BigFile() {
  std::string text = "apple 1\r\napple 2\r\n";
  for (int i = 0; i < 50000; ++i) text += "filler row " + std::to_string(100000 + i) + "\r\n";
  return text + "apple last\r\n";
}

const std::map<std::string, std::string> kFiles = {
    {"/data/a.csv", "id,name\r\n1,apple pie\r\n2,banana\r\n3,apple\r\n"},
    {"/data/b.csv", "4,apple tart\r\n"},
    {"/data/c.txt", "x\napple"},
    {"/data/plain.csv", "nothing here\r\n"},
    {"/data/big.csv", BigFile()},
    // A GBK line and a UTF-8 line, both holding 苹果 (apple); copied as their own bytes.
    {"/data/zh.csv", "\xC6\xBB\xB9\xFB,1\r\n\xE8\x8B\xB9\xE6\x9E\x9C,2\r\n\xB9\xFB,3\r\n"},
    // UTF-16 with its mark: lines end at CR and LF units only (U+0D0A holds their bytes).
    {"/data/zh16.txt",
     "\xFF\xFE" + Utf16::Encode(u"苹果,4\r\n不\n苹果,5\r\x0D0A苹果,6", ByteOrder::kLittleEndian)},
    // UTF-8 with its mark: the mark stays part of the first line.
    {"/data/zh8.csv", "\xEF\xBB\xBF苹果,7\r\n"},
    // GBK with a lead byte whose second byte makes no character.
    {"/data/gbk.csv", "\xC6\xBB\xB9\xFB,8,\x81\x7F\r\n"},
    // A GBK blacklist: the bytes of 姚志强 happen to be valid UTF-8 ("Ҧ־ǿ").
    {"/data/blacklist.csv",
     "1,\xD2\xA6\xD6\xBE\xC7\xBF,13900001111\r\n2,\xD5\xC5\xC8\xFD,13900002222\r\n"},
    // Excel's export: a cell with a line break (Alt+Enter) is quoted and breaks with a lone LF.
    {"/data/excel.csv", "编号,备注\r\n1,\"第一行\n苹果在第二行\"\r\n2,\"苹\n果\"\r\n3,苹果\r\n"},
};

class SearchRunTest : public ::testing::Test {
 protected:
  SearchRunTest() { platform.files = kFiles; }

  // Runs once; answers the IoError it ended with, if any.
  std::optional<IoError> Run(RecordingHost& host) {
    SearchRun run(host, platform, kApp);
    try {
      run.Execute(host.Request(legacy, parallel));
    } catch (const IoError& error) {
      total = run.RunTotal();
      return error;
    }
    total = run.RunTotal();
    EXPECT_EQ(run.ResultPath(), kResult);
    return std::nullopt;
  }

  std::optional<std::string> Result() const {
    const auto found = platform.files.find(kResult);
    if (found == platform.files.end()) return std::nullopt;
    return found->second;
  }

  // Whatever the way out: the cleanup told once and nothing asked after it, files closed, no
  // editor.
  void ExpectCleanedUp(const RecordingHost& host) const {
    EXPECT_EQ(host.cleanUps, 1);
    EXPECT_FALSE(host.askedTooLate);
    EXPECT_NE(
        std::search(host.journal.begin(), host.journal.end(), kCleanup.begin(), kCleanup.end()),
        host.journal.end());
    EXPECT_EQ(platform.openInputs, 0);
    EXPECT_EQ(platform.openOutputs, 0);
    EXPECT_TRUE(platform.editorRequests.empty());
  }

  CodePage legacy = test::TestCodePage("GBK");
  FakePlatform platform;
  std::int64_t total = -1;
  ParallelOptions parallel;  // the default: these small files are searched on one thread
};

// The same runs on one thread and with three workers that cut every file into 16-byte pieces:
// the same log, result file, total and progress.
class SearchRunBothWays : public SearchRunTest, public testing::WithParamInterface<bool> {
 protected:
  SearchRunBothWays() {
    if (!GetParam()) return;
    parallel.workers = 3;
    parallel.pieces.pieceSize = 16;
    parallel.pieces.splitAt = 1;
  }
};

INSTANTIATE_TEST_SUITE_P(Workers, SearchRunBothWays, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Parallel" : "OneThread";
                         });

struct NormalCase {
  const char* name;
  std::u16string keyword;
  std::vector<std::string> selection;
  std::function<void(FakePlatform::Faults&)> faults;
  std::vector<std::string> fileLog;
  std::optional<std::string> result;
  std::int64_t total;
  std::vector<std::string> notes = {};
};

// With each line's own bytes, a result that holds lines in GBK and in UTF-8 beyond ASCII says so,
// and which choice gives one encoding.
// The page is named as the system names it: GBK by iconv, CP936 on Windows.
const std::string kGbkName = test::TestCodePage("GBK").Name();
const std::string kMixedNote =
    std::string("注意：结果中既有旧代码页 ")
        .append(kGbkName)
        .append(
            " 的行，也有 UTF-8 的行，记事本和 Excel 会把其中一种显示成乱码。结果编码选“旧代码页（")
        .append(kGbkName)
        .append("）”或“UTF-8（带 BOM）”，结果就只用一种编码。");

TEST_P(SearchRunBothWays, NormalRunLogsWritesAndOpensOnlyANonEmptyResult) {
  const auto none = [](FakePlatform::Faults&) {};
  const std::vector<NormalCase> cases = {
      {"matches in two files, a missing entry skipped",
       u"apple",
       {"/data/a.csv", "/data/gone.csv", "/data/c.txt"},
       none,
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 c.txt", "搜索到 1 个结果。"},
       "1,apple pie\r\n3,apple\r\napple\r\n",
       3},
      {"no match anywhere: no result file",
       u"cherry",
       {"/data/a.csv", "/data/b.csv"},
       none,
       {"正在搜索 a.csv", "搜索到 0 个结果。", "正在搜索 b.csv", "搜索到 0 个结果。"},
       std::nullopt,
       0},
      {"every entry gone since it was chosen",
       u"apple",
       {"/data/x.csv", "/y.csv"},
       none,
       {},
       std::nullopt,
       0},
      {"a failed size lookup reads nothing",
       u"apple",
       {"/data/a.csv"},
       [](FakePlatform::Faults& f) { f.sizeLookup.insert("/data/a.csv"); },
       {"正在搜索 a.csv", "搜索到 0 个结果。"},
       std::nullopt,
       0},
      {"keyword trimmed at both ends, inner space kept",
       u"\t \x01"
       u"apple pie \r\n",
       {"/data/a.csv"},
       none,
       {"正在搜索 a.csv", "搜索到 1 个结果。"},
       "1,apple pie\r\n",
       1},
      {"an empty result that cannot be deleted stays",
       u"cherry",
       {"/data/b.csv"},
       [](FakePlatform::Faults& f) { f.removeFile = true; },
       {"正在搜索 b.csv", "搜索到 0 个结果。"},
       "",
       0},
      {"legacy and UTF-8 lines copied byte for byte",
       u"苹果",
       {"/data/zh.csv"},
       none,
       {"正在搜索 zh.csv", "搜索到 2 个结果。"},
       "\xC6\xBB\xB9\xFB,1\r\n\xE8\x8B\xB9\xE6\x9E\x9C,2\r\n",
       2,
       {kMixedNote}},
      {"a UTF-16 file between a legacy and a UTF-8 file: each read by its own rule, in order",
       u"苹果",
       {"/data/zh.csv", "/data/zh16.txt", "/data/zh8.csv"},
       none,
       {"正在搜索 zh.csv", "搜索到 2 个结果。", "正在搜索 zh16.txt", "搜索到 3 个结果。",
        "正在搜索 zh8.csv", "搜索到 1 个结果。"},
       "\xC6\xBB\xB9\xFB,1\r\n苹果,2\r\n苹果,4\r\n苹果,5\r\n\xE0\xB4\x8A苹果,6\r\n"
       "\xEF\xBB\xBF苹果,7\r\n",
       6,
       {kMixedNote}},
      {"a GBK name whose bytes are also valid UTF-8 is found by its name",
       u"姚志强",
       {"/data/blacklist.csv"},
       none,
       {"正在搜索 blacklist.csv", "搜索到 1 个结果。"},
       "1,\xD2\xA6\xD6\xBE\xC7\xBF,13900001111\r\n",
       1},
      {"a record with a line break in a cell is written whole and counted once",
       u"苹果",
       {"/data/excel.csv"},
       none,
       {"正在搜索 excel.csv", "搜索到 2 个结果。"},
       "1,\"第一行\n苹果在第二行\"\r\n3,苹果\r\n",
       2},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    c.faults(platform.faults);
    RecordingHost host(c.keyword, c.selection);

    EXPECT_FALSE(Run(host).has_value());

    std::vector<std::string> after = {"共搜索到 " + std::to_string(c.total) + " 个结果。"};
    after.insert(after.end(), c.notes.begin(), c.notes.end());
    if (c.total > 0) after.push_back("结果文件：" + kResult);
    if (c.total > 0) after.push_back("[open " + kResult + "]");
    EXPECT_EQ(host.journal, Journal(c.fileLog, after));
    EXPECT_EQ(Result(), c.result);
    EXPECT_EQ(total, c.total);
    EXPECT_TRUE(platform.folders.count(kFolder));
    EXPECT_EQ(host.cleanUps, 1);
    EXPECT_EQ(platform.openInputs, 0);
    EXPECT_EQ(platform.openOutputs, 0);
    // The window opens the result when asked through the host, never the run behind its back.
    EXPECT_TRUE(platform.editorRequests.empty());
    EXPECT_FALSE(host.progressInvalid);
    EXPECT_EQ(host.lastScanned, host.lastTotal);
  }
}

struct EncodingCase {
  const char* name;
  ResultEncoding encoding;
  std::string result;
  std::vector<std::string> notes;
};

// A GBK file with a UTF-8 line in it, a UTF-16 file, a UTF-8 file with its mark and a GBK line
// with a byte GBK cannot decode, in one run: each choice against the exact bytes and notes.
TEST_P(SearchRunBothWays, EachResultEncodingWritesItsOwnBytesForEveryKindOfFile) {
  const std::string gbkApple = "\xC6\xBB\xB9\xFB";
  // U+0D0A (its UTF-16 units hold a CR and an LF) is no GBK character. The UTF-8 file's own mark
  // is kept by original alone: converted, it would stand in mid-result.
  const std::string utf8 =
      "苹果,1\r\n苹果,2\r\n苹果,4\r\n苹果,5\r\n\xE0\xB4\x8A苹果,6\r\n苹果,7\r\n"
      "苹果,8,\xEF\xBF\xBD\x7F\r\n";
  const std::vector<EncodingCase> cases = {
      {"original",
       ResultEncoding::kOriginal,
       gbkApple +
           ",1\r\n苹果,2\r\n苹果,4\r\n苹果,5\r\n\xE0\xB4\x8A苹果,6\r\n\xEF\xBB\xBF苹果,7\r\n" +
           gbkApple + ",8,\x81\x7F\r\n",
       {kMixedNote}},
      {"legacy",
       ResultEncoding::kLegacy,
       gbkApple + ",1\r\n" + gbkApple + ",2\r\n" + gbkApple + ",4\r\n" + gbkApple + ",5\r\n?" +
           gbkApple + ",6\r\n" + gbkApple + ",7\r\n" + gbkApple + ",8,\x81\x7F\r\n",
       {std::string("注意：有 1 行含有旧代码页 ")
            .append(kGbkName)
            .append(" 无法表示的字符，这些字符在结果中写成了“?”。结果编码选“UTF-8（带 "
                    "BOM）”可保留它们。")}},
      {"UTF-8", ResultEncoding::kUtf8, utf8, {}},
      {"UTF-8 with the mark", ResultEncoding::kUtf8Bom, "\xEF\xBB\xBF" + utf8, {}},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    RecordingHost host(u"苹果",
                       {"/data/zh.csv", "/data/zh16.txt", "/data/zh8.csv", "/data/gbk.csv"});
    host.resultEncoding = c.encoding;

    EXPECT_FALSE(Run(host).has_value());

    EXPECT_EQ(Result(), c.result);
    std::vector<std::string> after = {"共搜索到 7 个结果。"};
    after.insert(after.end(), c.notes.begin(), c.notes.end());
    after.push_back("结果文件：" + kResult);
    EXPECT_EQ(
        std::vector<std::string>(host.log.end() - static_cast<long>(after.size()), host.log.end()),
        after);
  }
}

struct AutoCase {
  const char* name;
  std::vector<std::string> selection;
  ResultEncoding writesAs;  // the choice whose bytes auto's result has
  std::string logged;       // the log's first line
};

// Auto looks at every file before the first line is written: all of them in the legacy code page
// give each line's own bytes, exactly as original writes them; the first UTF-8 or UTF-16 file or
// workbook gives UTF-8 with the mark, and the log names it. Files that are not there, cannot be
// opened or are no text do not count.
TEST_P(SearchRunBothWays, AutoWritesAsOriginalOverLegacyFilesAloneElseUtf8WithTheMark) {
  const std::string head = "结果编码“自动”：";
  const std::string asOriginal =
      head + "所有文件都按旧代码页 " + kGbkName + " 读取，结果按“原样”写出。";
  const std::string asUtf8 = "，结果写成“UTF-8（带 BOM）”。";
  const std::vector<AutoCase> cases = {
      {"GBK only", {"/data/zh.csv", "/data/gbk.csv"}, ResultEncoding::kOriginal, asOriginal},
      {"GBK with UTF-8 that has its mark",
       {"/data/zh.csv", "/data/zh8.csv", "/data/gbk.csv"},
       ResultEncoding::kUtf8Bom,
       head + "zh8.csv 是 UTF-8 文件" + asUtf8},
      {"GBK with UTF-8 told by its characters",
       {"/data/gbk.csv", "/data/utf8.csv"},
       ResultEncoding::kUtf8Bom,
       head + "utf8.csv 是 UTF-8 文件" + asUtf8},
      {"GBK with UTF-16, named first of two",
       {"/data/gbk.csv", "/data/zh16.txt", "/data/zh8.csv"},
       ResultEncoding::kUtf8Bom,
       head + "zh16.txt 是 UTF-16 文件" + asUtf8},
      {"GBK with a workbook",
       {"/data/gbk.csv", "/data/book.xlsx"},
       ResultEncoding::kUtf8Bom,
       head + "book.xlsx 是 Excel 工作簿" + asUtf8},
      // The locked file (UTF-8 with its mark) ends the run when its turn comes.
      {"GBK beside files that give no lines",
       {"/data/gbk.csv", "/data/gone.csv", "/data/scan.pdf", "/data/locked.csv"},
       ResultEncoding::kOriginal,
       asOriginal},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> results[2];
    std::vector<std::string> logs[2];
    for (const ResultEncoding encoding : {c.writesAs, ResultEncoding::kAuto}) {
      platform = FakePlatform();
      platform.files = kFiles;
      platform.files["/data/utf8.csv"] = "苹果,9,一二三四五六七八\r\n";
      platform.files["/data/book.xlsx"] = std::string("PK\x03\x04", 4) + "[Content_Types].xml";
      platform.files["/data/locked.csv"] = "\xEF\xBB\xBF苹果,10\r\n";
      platform.faults.openForReading["/data/locked.csv"] = EACCES;
      platform.files["/data/scan.pdf"] = "%PDF-1.4 苹果一二三四五六七八";
      RecordingHost host(u"苹果", c.selection);
      host.resultEncoding = encoding;
      const bool isAuto = encoding == ResultEncoding::kAuto;

      Run(host);

      results[isAuto] = Result();
      logs[isAuto] = host.log;
    }
    ASSERT_TRUE(results[1].has_value());
    EXPECT_TRUE(results[1] == results[0]) << "auto's bytes are those of its choice";
    ASSERT_FALSE(logs[1].empty());
    EXPECT_EQ(logs[1].front(), c.logged);
    logs[1].erase(logs[1].begin());
    EXPECT_EQ(logs[1], logs[0]) << "the rest of the log is its choice's";
  }
}

// A stop clicked while auto looks at the files ends the run before its first line, and the log
// says nothing of an encoding it did not finish choosing.
TEST_F(SearchRunTest, AStopWhileAutoLooksAtTheFilesWritesNothing) {
  RecordingHost host(u"苹果", {"/data/gbk.csv", "/data/zh8.csv"});
  host.resultEncoding = ResultEncoding::kAuto;
  host.stopWhen = [](const RecordingHost&) { return true; };

  EXPECT_FALSE(Run(host).has_value());

  EXPECT_FALSE(Result().has_value());
  EXPECT_EQ(host.log, (std::vector<std::string>{"已停止。", "搜索结束！", CountOf(0)}));
  ExpectCleanedUp(host);
}

// Excel shows 1,048,576 rows: a result with more says so, once.
// The window's run lays the records out as asked: each named by its file's name as the log
// names it, its line and its keyword, a header once before its file's first record; headers
// count as no result, and a header alone (its file without a match) is no result either.
TEST_P(SearchRunBothWays, SourceFieldsAndHeadersNameFilesAsTheLogDoesAndCountNoHeader) {
  platform.files["/data/2024/一月.csv"] = "姓名,电话\r\n王伟,1\r\n李娜,2\r\n";
  platform.files["/data/2024/二月.csv"] = "姓名,电话\r\n李娜,3\r\n";
  platform.files["/data/2024/三月.csv"] = "姓名,电话\r\n王伟,4\r\n";
  RecordingHost host(u"王伟",
                     {"/data/2024/一月.csv", "/data/2024/二月.csv", "/data/2024/三月.csv"});
  SearchRun run(host, platform, kApp);
  SearchRequest request = host.Request(legacy, parallel);
  request.layout.withSource = true;
  request.layout.header = true;

  run.Execute(request);

  EXPECT_EQ(Result(),
            "来源文件,位置,命中关键字,姓名,电话\r\n一月.csv,2,王伟,王伟,1\r\n"
            "三月.csv,2,王伟,王伟,4\r\n");
  EXPECT_EQ(run.RunTotal(), 2);
  const std::vector<std::string> counts = {"搜索到 1 个结果。", "搜索到 0 个结果。",
                                           "搜索到 1 个结果。"};
  std::vector<std::string> logged;
  for (const std::string& line : host.log) {
    if (line.starts_with("搜索到 ")) logged.push_back(line);
  }
  EXPECT_EQ(logged, counts);
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "正在搜索 三月.csv"), host.log.end());
}

TEST_F(SearchRunTest, AResultLongerThanExcelShowsIsPointedOut) {
  const std::vector<std::pair<int, bool>> cases = {{1048576, false}, {1048577, true}};
  for (const auto& [lines, noted] : cases) {
    SCOPED_TRACE(lines);
    platform = FakePlatform();
    std::string rows;
    for (int i = 0; i < lines; ++i) rows += "a\n";
    platform.files["/data/rows.txt"] = rows;
    RecordingHost host(u"a", {"/data/rows.txt"});

    EXPECT_FALSE(Run(host).has_value());

    std::string note = "注意：结果有 ";
    note.append(std::to_string(lines)).append(" 行，Excel 只显示前 1048576 行。");
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), note), noted ? 1 : 0);
    EXPECT_EQ(host.log.back(), "结果文件：" + kResult);
  }
}

struct LongConvertedCase {
  const char* name;
  ResultEncoding encoding;
  std::string before;    // the line before the long one, in the file's bytes
  std::string longLine;  // in the file's bytes
  bool stop;             // a stop comes while the long line is copied
  std::optional<std::string> result;
};

// A matching line longer than the read buffer reaches the result in pieces that cut its
// characters anywhere; converted piece by piece it comes out whole, and a stop during its copy
// takes back all of it (with the UTF-8 mark that came with it, leaving no result at all).
TEST_P(SearchRunBothWays, ALongLineIsConvertedPieceByPieceAndTakenBackWhole) {
  const std::string path = "/data/long.csv";
  // 果 (fruit): its GBK bytes are no UTF-8. Seven bytes come before the characters, so the read
  // buffer's even size cuts two-byte characters.
  const std::size_t count = 3 << 19;
  std::string gbk = "apple! ";
  std::string utf8 = "apple! ";
  for (std::size_t i = 0; i < count; ++i) {
    gbk += "\xB9\xFB";
    utf8 += "果";
  }
  const std::vector<LongConvertedCase> cases = {
      {"GBK into UTF-8", ResultEncoding::kUtf8, "apple 1\r\n", gbk, false,
       "apple 1\r\n" + utf8 + "\r\napple end\r\n"},
      {"UTF-8 into GBK", ResultEncoding::kLegacy, "apple 1\r\n", utf8, false,
       "apple 1\r\n" + gbk + "\r\napple end\r\n"},
      {"stopped: the line before it stays", ResultEncoding::kLegacy, "apple 1\r\n", utf8, true,
       "apple 1\r\n"},
      {"stopped on the first line: no mark left behind", ResultEncoding::kUtf8Bom, "", gbk, true,
       std::nullopt},
  };
  for (const LongConvertedCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files[path] = c.before + c.longLine + "\r\napple end\r\n";
    RecordingHost host(u"apple", {path});
    host.resultEncoding = c.encoding;
    if (c.stop) {
      platform.faults.readDelay[path] = std::chrono::milliseconds(25);
      const std::size_t into = c.before.size() + 1000;
      host.stopWhen = [this, into](const RecordingHost&) {
        const auto result = platform.files.find(kResult);
        return result != platform.files.end() && result->second.size() > into;
      };
    }

    EXPECT_FALSE(Run(host).has_value());

    const std::optional<std::string> result = Result();
    EXPECT_EQ(result.has_value(), c.result.has_value());
    if (result && c.result) {
      EXPECT_EQ(result->size(), c.result->size());
      EXPECT_TRUE(*result == *c.result) << "the bytes differ";
    }
    ExpectCleanedUp(host);
  }
}

// A list of keywords beside the keyword field: a line with any of them is written once, and the
// log ends naming the keywords that found nothing, up to twenty.
TEST_P(SearchRunBothWays, AKeywordListFindsAnyOfItsKeywordsAndNamesThoseThatFoundNothing) {
  struct ListCase {
    const char* name;
    std::u16string keyword;
    std::u16string list;
    bool ignoreCase;
    std::string result;
    std::vector<std::string> log;
  };
  std::u16string many;
  std::string named;
  for (int i = 0; i < 25; ++i) {
    const std::string word = "none" + std::to_string(i);
    many += std::u16string(word.begin(), word.end()) + u"\r\n";
    if (i < 20) named += (i > 0 ? "、" : "") + word;
  }
  const std::vector<ListCase> cases = {
      {"a pasted column and the field together",
       u"banana",
       u"apple pie\r\n  apple tart \r\nmissing\r\n\r\napple pie\r\n",
       false,
       "1,apple pie\r\n2,banana\r\n4,apple tart\r\n",
       {"关键字列表：共 4 个关键字。", "正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 b.csv",
        "搜索到 1 个结果。", "共搜索到 3 个结果。",
        "列表中的 4 个关键字有 1 个没有搜索到结果：missing", "结果文件：" + kResult}},
      {"every keyword found",
       u"",
       u"BANANA\nApple Tart\n",
       true,
       "2,banana\r\n4,apple tart\r\n",
       {"关键字列表：共 2 个关键字。", "正在搜索 a.csv", "搜索到 1 个结果。", "正在搜索 b.csv",
        "搜索到 1 个结果。", "共搜索到 2 个结果。", "列表中的 2 个关键字都搜索到了结果。",
        "结果文件：" + kResult}},
      {"the first twenty of those that found nothing",
       u"apple",
       many,
       false,
       "1,apple pie\r\n3,apple\r\n4,apple tart\r\n",
       {"关键字列表：共 26 个关键字。", "正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 b.csv",
        "搜索到 1 个结果。", "共搜索到 3 个结果。",
        "列表中的 26 个关键字有 25 个没有搜索到结果：" + named + "……", "结果文件：" + kResult}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    RecordingHost host(c.keyword, {"/data/a.csv", "/data/b.csv"});
    host.list = c.list;
    host.ignoreCase = c.ignoreCase;
    EXPECT_FALSE(Run(host).has_value());
    EXPECT_EQ(Result(), c.result);
    std::vector<std::string> log = host.log;
    std::erase(log, std::string("搜索结束！"));
    EXPECT_EQ(log, c.log);
  }
}

// Files whose first bytes mark them as no text, each holding "apple" among its bytes: an old
// Excel workbook (a compound file), and a zip named as a new one that holds no workbook.
const std::string kOldWorkbook = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0apple,missing\r\n";
const std::string kNewWorkbook = std::string("PK\x03\x04\x14\0\0\0", 8) + "apple,missing\r\n";

// Such a file is named with the reason and passed over, and the run says that it did not see
// everything: a blacklist check must not take "found nowhere" for certain then.
TEST_P(SearchRunBothWays, AFileThatIsNoTextIsNamedPassedOverAndCounted) {
  struct NoTextCase {
    const char* name;
    std::u16string list;
    std::vector<std::string> log;
  };
  const std::vector<std::string> files = {
      "正在搜索 a.csv",
      "搜索到 2 个结果。",
      "正在搜索 一月.xls",
      "一月.xls是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索",
      "正在搜索 二月.xlsx",
      "二月.xlsx：不是 Excel 工作簿（找不到 zip 目录）",
      "正在搜索 b.csv",
      "搜索到 1 个结果。",
      "共搜索到 3 个结果。",
      "有 2 个文件没有搜索，原因见上。"};
  const auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
    before.insert(before.end(), files.begin(), files.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const std::vector<NoTextCase> cases = {
      {"one keyword", u"", with({}, {"结果文件：" + kResult})},
      {"a list with a keyword found nowhere", u"missing\r\napple tart",
       with({"关键字列表：共 3 个关键字。"},
            {"列表中的 3 个关键字有 1 个没有搜索到结果：missing",
             "这份名单不完整：没有搜索的文件里可能有这些关键字。", "结果文件：" + kResult})},
      // Nothing is missing from a list every keyword of which was found.
      {"a list found whole", u"apple tart",
       with({"关键字列表：共 2 个关键字。"},
            {"列表中的 2 个关键字都搜索到了结果。", "结果文件：" + kResult})},
  };
  for (const NoTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    platform.files["/data/一月.xls"] = kOldWorkbook;
    platform.files["/data/二月.xlsx"] = kNewWorkbook;
    RecordingHost host(u"apple",
                       {"/data/a.csv", "/data/一月.xls", "/data/二月.xlsx", "/data/b.csv"});
    host.list = c.list;
    EXPECT_FALSE(Run(host).has_value());
    EXPECT_EQ(Result(), "1,apple pie\r\n3,apple\r\n4,apple tart\r\n");
    EXPECT_EQ(total, 3);
    std::vector<std::string> log = host.log;
    std::erase(log, std::string("搜索结束！"));
    EXPECT_EQ(log, c.log);
    ExpectCleanedUp(host);
  }
}

std::string WorkbookFixture(const std::string& name) {
  std::ifstream in(std::string(LUMVEX_WORKBOOK_DATA "/") + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A month's folder as users keep it: a CSV, a workbook XlsxWriter wrote, an old workbook, and a
// workbook damaged after its first row. The workbook's rows are searched as records (a quoted
// cell with a comma, one with a line break), in the order of the files; the old one and the
// damaged one are named with their reasons, the damaged one's row found before the fault kept.
TEST_P(SearchRunBothWays, AWorkbookIsSearchedAsRecordsAmongTheOtherFiles) {
  platform.files["/data/一月.xlsx"] = WorkbookFixture("xlsxwriter.xlsx");
  platform.files["/data/二月.xls"] = kOldWorkbook;
  platform.files["/data/三月.xlsx"] = WorkbookFixture("past-xfd.xlsx");
  RecordingHost host(u"apple", {"/data/a.csv", "/data/一月.xlsx", "/data/二月.xls",
                                "/data/三月.xlsx", "/data/b.csv"});
  host.list = u"张三\r\n第二行\r\n姓名\r\n不在任何文件";
  EXPECT_FALSE(Run(host).has_value());
  EXPECT_EQ(
      Result(),
      std::string("1,apple pie\r\n3,apple\r\n"
                  "姓名,电话,金额,日期,时间,已付,备注\r\n"
                  "张三,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,\"北京,朝阳\"\r\n"
                  "王五,2469,#N/A,,,,\"第一行\r\n第二行\",  前后空格 \r\n"
                  "姓名,电话,金额,日期,时间,已付,备注\r\n"
                  "4,apple tart\r\n"));
  EXPECT_EQ(total, 6);
  std::vector<std::string> log = host.log;
  std::erase(log, std::string("搜索结束！"));
  EXPECT_EQ(
      log,
      (std::vector<std::string>{
          "关键字列表：共 5 个关键字。", "正在搜索 a.csv", "搜索到 2 个结果。",
          "正在搜索 一月.xlsx", "搜索到 3 个结果。", "正在搜索 二月.xls",
          "二月.xls是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索",
          "正在搜索 三月.xlsx", "三月.xlsx：工作簿已损坏：单元格超出了 XFD 列", "正在搜索 b.csv",
          "搜索到 1 个结果。", "共搜索到 6 个结果。", "有 2 个文件没有搜索，原因见上。",
          "列表中的 5 个关键字有 1 个没有搜索到结果：不在任何文件",
          "这份名单不完整：没有搜索的文件里可能有这些关键字。", "结果文件：" + kResult}));
  ExpectCleanedUp(host);
}

struct SecondRunCase {
  const char* name;
  std::u16string keyword;
  std::string result;
  std::vector<std::string> after;
};

TEST_F(SearchRunTest, SecondRunInTheSameSecondNeverLosesTheFirstsLines) {
  const std::string first = "1,apple pie\r\n3,apple\r\n";
  const std::vector<SecondRunCase> cases = {
      {"its lines go after the first's",
       u"banana",
       first + "2,banana\r\n",
       {"共搜索到 1 个结果。", "结果文件：" + kResult, "[open " + kResult + "]"}},
      {"without matches it keeps the file", u"cherry", first, {"共搜索到 0 个结果。"}},
  };
  for (const SecondRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    RecordingHost firstHost(u"apple", {"/data/a.csv"});
    ASSERT_FALSE(Run(firstHost).has_value());
    ASSERT_EQ(Result(), first);

    RecordingHost host(c.keyword, {"/data/a.csv"});
    EXPECT_FALSE(Run(host).has_value());

    EXPECT_EQ(Result(), c.result);
    EXPECT_EQ(std::vector<std::string>(host.journal.end() - c.after.size(), host.journal.end()),
              c.after);
  }
}

struct HeldCase {
  const char* name;
  std::set<std::string> heldElsewhere;
  std::u16string keyword;
  std::string path;  // where the run writes
  std::optional<std::string> result;
};

// Another program's run of the same second holds its result file: this run writes to the next
// free name, never into that file, and never deletes it.
TEST_F(SearchRunTest, FilesOtherProgramsHoldAreLeftAlone) {
  const std::string second = kFolder + "/2012-08-21 14-03-27 (2).csv";
  const std::string third = kFolder + "/2012-08-21 14-03-27 (3).csv";
  const std::string lines = "1,apple pie\r\n3,apple\r\n";
  const std::string theirs = "their line\r\n";
  const std::vector<HeldCase> cases = {
      {"this second's file held", {kResult}, u"apple", second, lines},
      {"the first two held", {kResult, second}, u"apple", third, lines},
      {"an empty held file is not this run's to delete",
       {kResult},
       u"cherry",
       second,
       std::nullopt},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    platform.folders.insert(kFolder);
    platform.faults.heldElsewhere = c.heldElsewhere;
    platform.files[kResult] = c.keyword == u"cherry" ? "" : theirs;
    if (c.heldElsewhere.count(second)) platform.files[second] = theirs;
    RecordingHost host(c.keyword, {"/data/a.csv"});
    SearchRun run(host, platform, kApp);

    run.Execute(host.Request(legacy));

    EXPECT_EQ(run.ResultPath(), c.path);
    const auto written = platform.files.find(c.path);
    EXPECT_EQ(written == platform.files.end() ? std::nullopt : std::optional(written->second),
              c.result);
    EXPECT_EQ(platform.files.at(kResult), c.keyword == u"cherry" ? "" : theirs);
    if (c.result) {
      EXPECT_EQ(host.journal.back(), "[open " + c.path + "]");
    }
    EXPECT_TRUE(platform.held.empty());
  }
}

struct FolderCase {
  const char* name;
  std::set<std::string> folders;
  std::set<std::string> readOnly;
  std::string resultFolder;
};

// Beside the program stays the first choice; where no file can be made there, the results go to
// the user's documents folder, and the log names the file wherever it is.
TEST_F(SearchRunTest, ResultsGoToTheDocumentsFolderWhereTheProgramsCannotBeWritten) {
  const std::string documents = "/home/user/Documents/搜索结果";
  const std::vector<FolderCase> cases = {
      {"program folder writable", {"/app"}, {}, kFolder},
      {"program folder read-only", {"/app"}, {"/app"}, documents},
      {"a writable result folder in a read-only program folder",
       {"/app", kFolder},
       {"/app"},
       kFolder},
      {"a read-only result folder", {"/app", kFolder}, {kFolder}, documents},
      {"a missing program folder below a read-only one", {}, {"/"}, documents},
      {"a missing program folder below a writable one", {}, {}, kFolder},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    platform.folders = c.folders;
    platform.readOnly = c.readOnly;
    RecordingHost host(u"apple", {"/data/b.csv"});
    SearchRun run(host, platform, kApp);

    run.Execute(host.Request(legacy));

    const std::string path = c.resultFolder + "/2012-08-21 14-03-27.csv";
    EXPECT_EQ(run.ResultPath(), path);
    EXPECT_EQ(platform.files[path], "4,apple tart\r\n");
    EXPECT_EQ(host.log.back(), "结果文件：" + path);
    EXPECT_EQ(host.journal.back(), "[open " + path + "]");
    // The folder beside the program is made only when the results go there.
    EXPECT_EQ(platform.folders.count(kFolder) > 0,
              c.folders.count(kFolder) > 0 || c.resultFolder == kFolder);
  }
}

struct StopCase {
  const char* name;
  std::vector<std::string> selection;
  std::function<bool(const RecordingHost&)> stopWhen;
  std::vector<std::string> log;
  std::optional<std::string> result;
  std::int64_t total;
};

// A stop arrives as a click inside PumpEvents; the run ends after its cleanup, saying how many
// lines it kept instead of the total, without opening the result, and keeps what it wrote.
TEST_F(SearchRunTest, StopEndsTheRunAtTheNextCheckAndKeepsWhatWasWritten) {
  const auto sizeOfA = static_cast<std::int64_t>(kFiles.at("/data/a.csv").size());
  const std::vector<StopCase> cases = {
      {"before the first file",
       {"/data/a.csv", "/data/b.csv"},
       [](const RecordingHost&) { return true; },
       {"已停止。", "搜索结束！", "停止前共搜索到 0 个结果。"},
       std::nullopt,
       0},
      {"between two files",
       {"/data/a.csv", "/data/b.csv", "/data/c.txt"},
       [](const RecordingHost& h) { return h.log.size() == 4; },
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 b.csv", "搜索到 1 个结果。", "已停止。",
        "搜索结束！", "停止前共搜索到 3 个结果。", "结果文件：" + kResult},
       "1,apple pie\r\n3,apple\r\n4,apple tart\r\n",
       3},
      // Stopped once part of big.csv was read: its two early matches count, its last is never
      // reached, and the file after it is not searched.
      {"inside a scan",
       {"/data/a.csv", "/data/big.csv", "/data/c.txt"},
       [sizeOfA](const RecordingHost& h) { return h.log.size() == 3 && h.lastScanned > sizeOfA; },
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 big.csv", "已停止。", "搜索结束！",
        "停止前共搜索到 4 个结果。", "结果文件：" + kResult},
       "1,apple pie\r\n3,apple\r\napple 1\r\napple 2\r\n",
       4},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    // Slow reads make the scanner pump between two reads of the big file.
    platform.faults.readDelay["/data/big.csv"] = std::chrono::milliseconds(25);
    RecordingHost host(u"apple", c.selection);
    host.stopWhen = c.stopWhen;

    EXPECT_FALSE(Run(host).has_value());

    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(Result(), c.result);
    EXPECT_EQ(total, c.total);
    ExpectCleanedUp(host);
  }
}

// With workers the window is asked every pump interval while they run: a stop inside big.csv
// keeps a.csv whole and whole lines of big.csv, counts them, and never reaches its last line;
// so with the source fields and headers, which count as no line.
TEST_F(SearchRunTest, StopDuringAParallelSearchKeepsWholeLinesInOrderAndCountsThem) {
  struct ParallelStopCase {
    const char* name;
    bool laidOut;
    std::string all;  // the whole result, had there been no stop
  };
  const std::string names = "来源文件,位置,命中关键字,";
  const std::vector<ParallelStopCase> cases = {
      {"plain", false, "1,apple pie\r\n3,apple\r\napple 1\r\napple 2\r\napple last\r\n"},
      {"with the source fields and headers", true,
       names + "id,name\r\na.csv,2,apple,1,apple pie\r\na.csv,4,apple,3,apple\r\n" + names +
           "apple 1\r\nbig.csv,2,apple,apple 2\r\nbig.csv,50003,apple,apple last\r\n"},
  };
  for (const ParallelStopCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    parallel.workers = 2;
    parallel.pieces.pieceSize = 4096;
    parallel.pieces.splitAt = 1;
    platform.faults.readDelay["/data/big.csv"] = std::chrono::milliseconds(5);
    const auto sizeOfA = static_cast<std::int64_t>(kFiles.at("/data/a.csv").size());
    RecordingHost host(u"apple", {"/data/a.csv", "/data/big.csv", "/data/c.txt"});
    host.stopWhen = [sizeOfA](const RecordingHost& h) { return h.lastScanned > sizeOfA + 8192; };
    SearchRequest request = host.Request(legacy, parallel);
    request.layout.withSource = c.laidOut;
    request.layout.header = c.laidOut;

    SearchRun run(host, platform, kApp);
    run.Execute(request);

    EXPECT_EQ(run.ResultPath(), kResult);
    const std::optional<std::string> result = Result();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(c.all.starts_with(*result)) << *result;
    EXPECT_TRUE(result->ends_with("\r\n"));
    EXPECT_EQ(result->find("apple last"), std::string::npos);
    std::int64_t headers = 0;
    for (std::size_t at = result->find(names); at != std::string::npos;
         at = result->find(names, at + 1)) {
      ++headers;
    }
    const std::int64_t lines = std::count(result->begin(), result->end(), '\n') - headers;
    EXPECT_EQ(run.RunTotal(), lines);
    EXPECT_EQ(host.log, (std::vector<std::string>{"正在搜索 a.csv", "搜索到 2 个结果。",
                                                  "正在搜索 big.csv", "已停止。", "搜索结束！",
                                                  CountOf(lines), "结果文件：" + kResult}));
    ExpectCleanedUp(host);
  }
}

// Unless told how many, a run starts as many workers as the platform counts processors the
// process may run on: two here, however many the machine has.
TEST_F(SearchRunTest, StartsAWorkerForEachProcessorThePlatformCounts) {
  platform.processors = 2;
  parallel.pieces.pieceSize = 16;
  parallel.pieces.splitAt = 1;
  const std::vector<std::string> selection = {"/data/a.csv", "/data/big.csv", "/data/b.csv",
                                              "/data/c.txt", "/data/zh.csv",  "/data/plain.csv"};
  RecordingHost host(u"apple", selection);

  EXPECT_FALSE(Run(host).has_value());

  EXPECT_GE(platform.readers.size(), 1u);
  EXPECT_LE(platform.readers.size(), 2u);
  ExpectCleanedUp(host);
}

// How many workers a run starts follows the processors and the sizes of the selection: threads
// only for work that can be shared out, as many as there are pieces at most, and for many small
// files no more than the queue, handing them out whole, keeps busy (about four for tiny files).
// Pieces here are 500 bytes, and a file of 1,000 is worth cutting.
TEST_F(SearchRunTest, StartsWorkersForTheSelectionItIsGiven) {
  struct WorkersCase {
    const char* name;
    unsigned processors;
    unsigned asked;  // the request's count; 0: the processors
    std::vector<std::size_t> sizes;
    unsigned workers;
  };
  const std::vector<std::size_t> twentySmall(20, 100);
  std::vector<std::size_t> smallBesideBig = twentySmall;
  smallBesideBig.push_back(1'000'000);
  const std::vector<WorkersCase> cases = {
      {"one processor", 1, 0, {8000}, 1},
      {"one file too small to be cut", 8, 0, {900}, 1},
      {"small files holding less than one worth cutting", 8, 0, {100, 200, 300}, 1},
      {"a file cut into more pieces than processors", 8, 0, {8000}, 8},
      {"a file cut into fewer pieces than processors", 8, 0, {1500}, 3},
      {"many small files, held to what the queue keeps busy", 8, 0, twentySmall, 4},
      {"many small files on two processors", 2, 0, twentySmall, 2},
      {"small files beside a big one that is most of the work", 8, 0, smallBesideBig, 8},
      {"the count asked for is the most", 8, 3, {8000}, 3},
  };
  parallel.pieces.pieceSize = 500;
  parallel.pieces.splitAt = 1000;
  for (const WorkersCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform.processors = c.processors;
    parallel.workers = c.asked;
    std::vector<std::string> selection;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      selection.push_back("/data/sized-" + std::to_string(i) + ".txt");
      std::string& text = platform.files[selection.back()];
      text.assign(c.sizes[i], 'x');
      text.replace(text.size() - 2, 2, "\r\n");
    }
    platform.scannersAsked.clear();
    RecordingHost host(u"apple", selection);

    EXPECT_FALSE(Run(host).has_value());

    EXPECT_EQ(platform.scannersAsked, std::vector<unsigned>{c.workers});
    ExpectCleanedUp(host);
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> selection;
  std::function<void(FakePlatform&)> setUp;
  int code;
  std::string message;
  std::vector<std::string> log;
  std::optional<std::string> result;
};

// A failure ends the run at once; the cleanup still runs, what was written stays (and the log then
// names the result file), and the error comes out afterwards with its code and the name of the
// file or folder concerned.
TEST_P(SearchRunBothWays, FailureRestoresTheControlsKeepsTheLinesAndIsRethrown) {
  const std::string aLines = "1,apple pie\r\n3,apple\r\n";
  const std::vector<FailureCase> cases = {
      {"result folder cannot be created",
       {"/data/a.csv"},
       [](FakePlatform& p) { p.faults.createDirectories = EACCES; },
       EACCES,
       kFolder + ": Permission denied",
       {"出错：" + kFolder + ": Permission denied", "搜索结束！"},
       std::nullopt},
      {"result file cannot be opened",
       {"/data/a.csv"},
       [](FakePlatform& p) {
         p.folders.insert(kFolder);
         p.faults.openForAppending = EROFS;
       },
       EROFS,
       kResult + ": Read-only file system",
       {"出错：" + kResult + ": Read-only file system", "搜索结束！"},
       std::nullopt},
      {"an input cannot be opened",
       {"/data/a.csv", "/data/b.csv"},
       [](FakePlatform& p) { p.faults.openForReading["/data/b.csv"] = EACCES; },
       EACCES,
       "/data/b.csv: Permission denied",
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 b.csv",
        "出错：/data/b.csv: Permission denied", "搜索结束！", kKept, "结果文件：" + kResult},
       aLines},
      {"the first input cannot be opened: the empty result goes",
       {"/data/b.csv"},
       [](FakePlatform& p) { p.faults.openForReading["/data/b.csv"] = EACCES; },
       EACCES,
       "/data/b.csv: Permission denied",
       {"正在搜索 b.csv", "出错：/data/b.csv: Permission denied", "搜索结束！"},
       std::nullopt},
      {"a read fails in the middle of a file",
       {"/data/a.csv", "/data/big.csv"},
       [](FakePlatform& p) { p.faults.readFailsFrom["/data/big.csv"] = 1; },
       EIO,
       "/data/big.csv: Input/output error",
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 big.csv",
        "出错：/data/big.csv: Input/output error", "搜索结束！", kKept, "结果文件：" + kResult},
       aLines + "apple 1\r\napple 2\r\n"},
      {"a file holds less than its size",
       {"/data/a.csv", "/data/plain.csv"},
       [](FakePlatform& p) { p.faults.sizeExtra["/data/plain.csv"] = 10; },
       kReadBeyondEndOfFile,
       "/data/plain.csv: Read beyond end of file",
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 plain.csv",
        "出错：/data/plain.csv: Read beyond end of file", "搜索结束！", kKept,
        "结果文件：" + kResult},
       aLines},
      // The first read takes the first 256 KiB whole; the next one comes up short, in a line.
      {"the file shrinks while it is read: its whole lines before the new end stay",
       {"/data/a.csv", "/data/shrinks.csv"},
       [](FakePlatform& p) {
         std::string filler;
         for (int i = 0; i < 16000; ++i)
           filler += "filler row " + std::to_string(100000 + i) + "\r\n";
         const std::string lines = "apple 3\r\napple 4\r\n";
         p.files["/data/shrinks.csv"] = filler + lines + "apple 5\r\n" + filler;
         p.faults.shrink["/data/shrinks.csv"] = {2, filler.size() + lines.size() + 3};
       },
       kReadBeyondEndOfFile,
       "/data/shrinks.csv: Read beyond end of file",
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 shrinks.csv",
        "出错：/data/shrinks.csv: Read beyond end of file", "搜索结束！", kKept,
        "结果文件：" + kResult},
       aLines + "apple 3\r\napple 4\r\n"},
      // A full disk cuts a line short: the file goes back to the lines that reached it whole.
      {"the result file fills up in its first line",
       {"/data/a.csv"},
       [](FakePlatform& p) { p.faults.resultCapacity = 5; },
       ENOSPC,
       kResult + ": No space left on device",
       {"正在搜索 a.csv", "出错：" + kResult + ": No space left on device", "搜索结束！"},
       std::nullopt},
      {"the result file fills up in its second line",
       {"/data/a.csv"},
       [](FakePlatform& p) { p.faults.resultCapacity = 20; },
       ENOSPC,
       kResult + ": No space left on device",
       {"正在搜索 a.csv", "出错：" + kResult + ": No space left on device", "搜索结束！", kKept,
        "结果文件：" + kResult},
       "1,apple pie\r\n"},
      {"the result file fails to close",
       {"/data/a.csv"},
       [](FakePlatform& p) { p.faults.closeResult = EIO; },
       EIO,
       kResult + ": Input/output error",
       {"正在搜索 a.csv", "搜索到 2 个结果。", "出错：" + kResult + ": Input/output error",
        "搜索结束！", kKept, "结果文件：" + kResult},
       aLines},
      {"the first failure is the one reported",
       {"/data/a.csv", "/data/b.csv"},
       [](FakePlatform& p) {
         p.faults.openForReading["/data/b.csv"] = EACCES;
         p.faults.closeResult = EIO;
       },
       EACCES,
       "/data/b.csv: Permission denied",
       {"正在搜索 a.csv", "搜索到 2 个结果。", "正在搜索 b.csv",
        "出错：/data/b.csv: Permission denied", "搜索结束！", kKept, "结果文件：" + kResult},
       aLines},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    c.setUp(platform);
    RecordingHost host(u"apple", c.selection);

    const std::optional<IoError> error = Run(host);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), c.code);
    EXPECT_EQ(std::string(error->what()), c.message);
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(Result(), c.result);
    ExpectCleanedUp(host);
  }
}

// A run of the same second appends to the file an earlier run left there. Named in the selection
// (a dropped folder that holds the result folder), that file is the one being written: it is left
// out, with a line in the log, rather than searched into itself.
TEST_P(SearchRunBothWays, ItsOwnResultFileIsNeverSearched) {
  platform.folders.insert(kFolder);
  platform.files[kResult] = "apple earlier\r\n";
  RecordingHost host(u"apple", {"/data/b.csv", kResult, "/data/c.txt"});

  EXPECT_EQ(Run(host), std::nullopt);

  EXPECT_EQ(Result(), "apple earlier\r\n4,apple tart\r\napple\r\n");
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"跳过 2012-08-21 14-03-27.csv：它是本次搜索的结果文件。",
                                      "正在搜索 b.csv", "搜索到 1 个结果。", "正在搜索 c.txt",
                                      "搜索到 1 个结果。", "搜索结束！", "共搜索到 2 个结果。",
                                      "结果文件：" + kResult}));
}

struct HalfLineCase {
  const char* name;
  std::function<void(FakePlatform&, RecordingHost&)> setUp;
  std::optional<int> code;  // the error the run ends with, if any
  std::vector<std::string> log;
  std::int64_t total;  // a failed file's lines never count; a stopped file's whole lines do
};

// A matching line longer than the read buffer is copied piece by piece after it was found; when
// the copy is stopped or the file shrinks under it, the result file is cut back to where the
// line began, so it holds whole lines only, and the line does not count.
TEST_P(SearchRunBothWays, LongLineCutShortLeavesNoHalfLine) {
  const std::string path = "/data/long.csv";
  const std::string before = "apple 1\r\n";
  const std::string longLine = "apple " + std::string(3 << 20, 'z');  // twelve read buffers
  const std::vector<HalfLineCase> cases = {
      {"stopped during the copy",
       [&](FakePlatform& p, RecordingHost& h) {
         // Slow reads make every read of the copy a point where a stop is noticed.
         p.faults.readDelay[path] = std::chrono::milliseconds(25);
         h.stopWhen = [&p](const RecordingHost&) {
           const auto result = p.files.find(kResult);
           return result != p.files.end() && result->second.size() > 9 + 1000;
         };
       },
       std::nullopt,
       {"正在搜索 long.csv", "已停止。", "搜索结束！", "停止前共搜索到 1 个结果。",
        "结果文件：" + kResult},
       1},
      {"the file shrinks during the copy",
       [&](FakePlatform& p, RecordingHost&) {
         p.faults.shrink[path] = {16, 1 << 20};
       },
       kReadBeyondEndOfFile,
       {"正在搜索 long.csv", "出错：" + path + ": Read beyond end of file", "搜索结束！", kKept,
        "结果文件：" + kResult},
       0},
  };
  for (const HalfLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform();
    platform.files = kFiles;
    platform.files[path] = before + longLine + "\r\napple end\r\n";
    RecordingHost host(u"apple", {path});
    c.setUp(platform, host);

    const std::optional<IoError> error = Run(host);

    EXPECT_EQ(error ? std::optional<int>(error->code()) : std::nullopt, c.code);
    if (error) {
      EXPECT_EQ(std::string(error->what()), path + ": Read beyond end of file");
    }
    EXPECT_EQ(Result(), before);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(host.log, c.log);
    ExpectCleanedUp(host);
  }
}

// A Chinese keyword while the legacy code page is CP1252: only UTF-8 lines can match, and the log
// says so once, first, naming the code page and how to choose another.
TEST_F(SearchRunTest, KeywordTheLegacyCodePageCannotStoreIsPointedOut) {
  const CodePage western = test::TestCodePage("CP1252");
  RecordingHost host(u"苹果", {"/data/zh.csv", "/data/a.csv"});
  SearchRun run(host, platform, kApp);

  run.Execute(host.Request(western));

  ASSERT_EQ(host.log.size(), 8u);
  EXPECT_EQ(host.log[0],
            "注意：关键字中的“苹”无法用旧代码页 CP1252 表示，按 CP1252 读时任何行都不会与它匹配"
            "（UTF-8 的行和 UTF-16 文件照常匹配）。"
            "记录若是其他编码，请用环境变量 LUMVEX_ENCODING 指定（例如 LUMVEX_ENCODING=GBK）"
            "后重新启动程序。");
  EXPECT_EQ(std::vector<std::string>(host.log.begin() + 1, host.log.end()),
            (std::vector<std::string>{"正在搜索 zh.csv", "搜索到 1 个结果。", "正在搜索 a.csv",
                                      "搜索到 0 个结果。", "搜索结束！", "共搜索到 1 个结果。",
                                      "结果文件：" + kResult}));
  EXPECT_EQ(Result(), "\xE8\x8B\xB9\xE6\x9E\x9C,2\r\n");
}

TEST_F(SearchRunTest, BlankKeywordFailsWithoutTouchingAnyInput) {
  RecordingHost host(u" \t\r\n", {"/data/a.csv"});
  SearchRun run(host, platform, kApp);

  EXPECT_THROW(run.Execute(host.Request(legacy)), std::invalid_argument);

  EXPECT_EQ(host.log, (std::vector<std::string>{"出错：The keyword is blank.", "搜索结束！"}));
  EXPECT_EQ(platform.inputsOpened, 0);
  EXPECT_EQ(Result(), std::nullopt);
  ExpectCleanedUp(host);
}

}  // namespace
}  // namespace lumvex
