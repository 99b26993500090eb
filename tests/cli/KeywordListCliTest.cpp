// lumvex-search with a keyword list (-e, -f, -i, --unmatched) as scripts see it: the lines on
// standard output, the keywords that found nothing in their file and on standard error, the exit
// status; keyword files in each of their encodings; a list of ten thousand keywords against a
// plain reference.

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/Utf8.h"
#include "tests/cli/CliRunner.h"

namespace lumvex::test {
namespace {

// `utf8` converted by iconv (the test's own converter, not the program's).
std::string Converted(const std::string& utf8, const char* to) {
  const iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(to);
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error(utf8);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Gbk(const std::string& utf8) { return Converted(utf8, "GBK"); }

// Lines of records; the GBK fixture holds them in GBK, the UTF-8 one in UTF-8.
const std::vector<std::string> kRecords = {
    "1,王秀英,13800001111,DD20240001",  "2,王秀,13800002222,dd20240002",
    "3,Abc张三,13800003333,DD20240003", "4,姚志强,13900004444,无",
    "5,李四,13800005555,Dd20240005",
};
const std::vector<std::string> kUtf8Records = {"6,赵六,13800006666,DD20240006",
                                               "7,王秀英,13800007777,dd20240007"};

// The GBK fixture's lines (1 to 5) and the UTF-8 one's (6, 7) as written to standard output.
std::string Out(const std::vector<int>& numbers) {
  std::string out;
  for (const int n : numbers) {
    out += (n <= 5 ? Gbk(kRecords[n - 1]) : kUtf8Records[n - 6]) + "\r\n";
  }
  return out;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Standard error without the note that the output mixes GBK and UTF-8 lines: these fixtures mix
// them on purpose, and the note is the output encoding's tests' business.
std::string WithoutMixedNote(const std::string& err) {
  const std::string_view note = kMixedNoteOpening;
  std::string kept;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    if (err.compare(at, note.size(), note) != 0) kept.append(err, at, end - at);
    at = end;
  }
  return kept;
}

struct ListCase {
  const char* name;
  std::vector<std::string> args;  // "@name": the fixture's full path
  std::string out;
  int status;
  std::string err;
  CliInput input = {};
};

class KeywordListCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string gbk;
    for (const std::string& line : kRecords) gbk += Gbk(line) + "\r\n";
    runner_.WriteFile("records.txt", gbk);
    runner_.WriteFile("utf8.txt", Lines(kUtf8Records));
  }

  std::vector<std::string> Args(const std::vector<std::string>& args) const {
    std::vector<std::string> out = {"--encoding", "GBK"};
    for (const std::string& a : runner_.Resolve(args)) out.push_back(a);
    return out;
  }

  void Check(const std::vector<ListCase>& cases, const std::vector<std::string>& env = {}) {
    for (const ListCase& c : cases) {
      SCOPED_TRACE(c.name);
      const CliResult r = runner_.Run(Args(c.args), env, OutputTarget::kFile, c.input);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.exitStatus, c.status);
      EXPECT_EQ(WithoutMixedNote(r.err), c.err);
    }
  }

  CliRunner runner_;
};

std::string AllFound(int keywords) {
  return kPrefix + "all " + std::to_string(keywords) + " keywords of the list found lines\n";
}

TEST_F(KeywordListCliTest, ALineMatchesWhenItHoldsAnyKeywordOfTheList) {
  runner_.WriteFile("utf8-list.txt", "\xEF\xBB\xBF王秀英\r\n\r\n  \r\n 赵六 \r\n\r\n");
  runner_.WriteFile("utf16le-list.txt", "\xFF\xFE" + Converted("李四\r\n赵六\r\n", "UTF-16LE"));
  runner_.WriteFile("utf16be-list.txt", "\xFE\xFF" + Converted("姚志强\n缺席", "UTF-16BE"));
  runner_.WriteFile("gbk-list.txt", Gbk("王秀英\r\nAbc张三\r\n"));
  // Valid UTF-8 as well ("Ҧ־ǿ"), and too short to tell: searched in both readings.
  runner_.WriteFile("gbk-utf8-list.txt", Gbk("姚志强\r\n"));
  const std::vector<ListCase> cases = {
      {"overlapping keywords, each line once",
       {"-e", "王秀", "-e", "秀英", "@records.txt", "@utf8.txt"},
       Out({1, 2, 7}),
       0,
       AllFound(2)},
      {"a keyword and its prefix",
       {"-e", "王秀英", "-e", "王秀", "@records.txt", "@utf8.txt"},
       Out({1, 2, 7}),
       0,
       AllFound(2)},
      // Trimmed and counted once, the list is one keyword: nothing to count on standard error.
      {"the same keyword three times",
       {"-e", "张三", "-e", " 张三", "-e", "张三\t", "@records.txt"},
       Out({3}),
       0,
       ""},
      {"a line break in -e parts two keywords",
       {"-e", "赵六\n李四", "@records.txt", "@utf8.txt"},
       Out({5, 6}),
       0,
       AllFound(2)},
      // With -e every argument is a file: records.txt is searched, not taken for a keyword.
      {"no KEYWORD argument with -e", {"-e", "李四", "@utf8.txt", "@records.txt"}, Out({5}), 0, ""},
      {"UTF-8 list with its mark, blank lines and spaces",
       {"-f", "@utf8-list.txt", "@records.txt", "@utf8.txt"},
       Out({1, 6, 7}),
       0,
       AllFound(2)},
      {"UTF-16 list, little-endian",
       {"-f", "@utf16le-list.txt", "@records.txt", "@utf8.txt"},
       Out({5, 6}),
       0,
       AllFound(2)},
      {"UTF-16 list, big-endian, without a last line end",
       {"-f", "@utf16be-list.txt", "@records.txt"},
       Out({4}),
       0,
       kPrefix + "1 of the 2 keywords of the list found nothing: 缺席\n"},
      {"GBK list",
       {"-f", "@gbk-list.txt", "@records.txt", "@utf8.txt"},
       Out({1, 3, 7}),
       0,
       AllFound(2)},
      {"GBK list that is valid UTF-8",
       {"-f", "@gbk-utf8-list.txt", "@records.txt", "@utf8.txt"},
       Out({4}),
       0,
       ""},
      {"-i: ASCII letters in either case beside Chinese",
       {"-i", "-e", "dd20240001", "-e", "ABC张三", "-e", "dD20240007", "@records.txt", "@utf8.txt"},
       Out({1, 3, 7}),
       0,
       AllFound(3)},
      {"without -i the case counts",
       {"-e", "dd20240001", "-e", "ABC张三", "@records.txt", "@utf8.txt"},
       "",
       1,
       kPrefix + "2 of the 2 keywords of the list found nothing: dd20240001, ABC张三\n"},
      {"-i with a KEYWORD argument", {"-i", "abc张三", "@records.txt"}, Out({3}), 0, ""},
      {"-i: keywords alike but for case are one",
       {"-i", "-e", "DD20240001", "-e", "dd20240001", "@records.txt"},
       Out({1}),
       0,
       ""},
      {"-f - reads the list from standard input",
       {"-f", "-", "@records.txt"},
       Out({5}),
       0,
       "",
       {"李四\n", ""}},
      // Read in place, a file on standard input would give its keywords again as lines.
      {"standard input read for the list is used up as a FILE",
       {"-f", "-", "-", "@utf8.txt"},
       Out({6}),
       0,
       kPrefix + "1 of the 2 keywords of the list found nothing: 李四\n",
       {std::nullopt, runner_.WriteFile("stdin-list.txt", "赵六\n李四\n")}},
      {"three workers keep the files' order",
       {"-j", "3", "-e", "王秀", "-e", "李四", "@records.txt", "@utf8.txt", "@records.txt"},
       Out({1, 2, 5, 7, 1, 2, 5}),
       0,
       AllFound(2)},
  };
  Check(cases);
}

// -x, --whole-cell: a keyword finds only a cell that is the keyword (a .csv's cells, a .txt's
// whole lines), and the list's count of keywords that found nothing counts only such cells.
TEST_F(KeywordListCliTest, WholeCells) {
  const std::string cells = Gbk("1,王伟,13800001111\r\n2,王伟东,\" 李娜 \"\r\n3,李娜娜,王伟 \r\n");
  runner_.WriteFile("cells.csv", cells);
  runner_.WriteFile("cells.txt", Gbk("王伟东\r\n  王伟\r\n1,王伟\r\n"));
  runner_.WriteFile(
      "cells16.tsv",
      "\xFF\xFE" + Converted("1\tDD2024\r\n2\tdd20245\r\n3\t\"dd2024\"\r\n", "UTF-16LE"));
  const std::vector<ListCase> cases = {
      {"-x", {"-x", "王伟", "@cells.csv"}, Gbk("1,王伟,13800001111\r\n3,李娜娜,王伟 \r\n"), 0, ""},
      {"--whole-cell",
       {"--whole-cell", "王伟", "@cells.csv"},
       Gbk("1,王伟,13800001111\r\n3,李娜娜,王伟 \r\n"),
       0,
       ""},
      {"without it, any place", {"王伟", "@cells.csv"}, cells, 0, ""},
      {"a list: each keyword against each cell",
       {"-x", "-e", "李娜", "-e", "1380000", "@cells.csv"},
       Gbk("2,王伟东,\" 李娜 \"\r\n"),
       0,
       kPrefix + "1 of the 2 keywords of the list found nothing: 1380000\n"},
      {"a list without it", {"-e", "李娜", "-e", "1380000", "@cells.csv"}, cells, 0, AllFound(2)},
      {"a line is one cell", {"-x", "王伟", "@cells.txt"}, Gbk("  王伟\r\n"), 0, ""},
      {"UTF-16, -i, several workers",
       {"-x", "-i", "-j", "3", "dd2024", "@cells16.tsv"},
       "1\tDD2024\r\n3\t\"dd2024\"\r\n",
       0,
       ""},
      {"nothing is a whole cell", {"-x", "王", "@cells.csv", "@cells.txt"}, "", 1, ""},
  };
  Check(cases);
}

TEST_F(KeywordListCliTest, TheKeywordsThatFoundNothingGoToTheUnmatchedFile) {
  runner_.WriteFile("gbk-list.txt", Gbk("王秀英\r\n缺一\r\nAbc张三\r\n缺二\r\n"));
  std::vector<std::string> absent;
  for (int i = 1; i <= 25; ++i)
    absent.push_back(std::string("无此").append(std::to_string(100 + i)));
  runner_.WriteFile("many.txt", Lines(absent) + "王秀\r\n");
  runner_.WriteFile("gbk-utf8-list.txt", Gbk("姚志强\r\n郑伟强\r\n"));
  std::string named;
  for (int i = 0; i < 20; ++i) named += (i > 0 ? ", " : "") + absent[i];
  struct UnmatchedCase {
    const char* name;
    std::vector<std::string> args;
    std::string unmatched;  // what the file holds
    int status;
    std::string err;
    std::vector<std::string> env = {};
  };
  const std::vector<UnmatchedCase> cases = {
      {"in the list's order",
       {"-f", "@gbk-list.txt", "@records.txt"},
       "缺一\r\n缺二\r\n",
       0,
       kPrefix + "2 of the 4 keywords of the list found nothing: 缺一, 缺二\n"},
      // 姚志强 and 郑伟强 in GBK are valid UTF-8 too: both readings are searched, and the one that
      // found nothing is named once, as it reads in GBK.
      {"a GBK list that is valid UTF-8",
       {"-f", "@gbk-utf8-list.txt", "@records.txt", "@utf8.txt"},
       "郑伟强\r\n",
       0,
       kPrefix + "1 of the 2 keywords of the list found nothing: 郑伟强\n"},
      {"every keyword found: an empty file",
       {"-e", "王秀", "-e", "李四", "@records.txt"},
       "",
       0,
       AllFound(2)},
      {"nothing found",
       {"-e", "缺一", "-e", "缺二", "@records.txt"},
       "缺一\r\n缺二\r\n",
       1,
       kPrefix + "2 of the 2 keywords of the list found nothing: 缺一, 缺二\n"},
      {"a single keyword that found nothing", {"缺一", "@records.txt"}, "缺一\r\n", 1, ""},
      {"a single keyword that found lines", {"李四", "@records.txt"}, "", 0, ""},
      {"-i: a keyword as it was given",
       {"-i", "-e", "dd20240001", "-e", "Xy", "@records.txt"},
       "Xy\r\n",
       0,
       kPrefix + "1 of the 2 keywords of the list found nothing: Xy\n"},
      {"more than twenty: twenty named, all written",
       {"-f", "@many.txt", "@records.txt"},
       Lines(absent),
       0,
       kPrefix + "25 of the 26 keywords of the list found nothing: " + named + ", ...\n"},
      // Each worker marks what its lines hold; together they leave one keyword out.
      {"three workers",
       {"-j", "3", "-e", "赵六", "-e", "缺一", "-e", "李四", "@records.txt", "@utf8.txt",
        "@records.txt"},
       "缺一\r\n",
       0,
       kPrefix + "1 of the 3 keywords of the list found nothing: 缺一\n"},
      {"in Chinese",
       {"-f", "@gbk-list.txt", "@records.txt"},
       "缺一\r\n缺二\r\n",
       0,
       kPrefix + "列表中的 4 个关键字有 2 个没有搜索到结果：缺一、缺二\n",
       {"LC_ALL=", "LANG=zh_CN.UTF-8"}},
      {"all found, in Chinese",
       {"-e", "王秀", "-e", "李四", "@records.txt"},
       "",
       0,
       kPrefix + "列表中的 2 个关键字都搜索到了结果。\n",
       {"LC_ALL=", "LANG=zh_CN.UTF-8"}},
  };
  const std::string list = runner_.Path("unmatched.txt");
  for (const UnmatchedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A list of an earlier run is never left in the file.
    runner_.WriteFile("unmatched.txt", "earlier run\r\n");
    std::vector<std::string> args = {"--unmatched", list};
    for (const std::string& a : Args(c.args)) args.push_back(a);
    const CliResult r = runner_.Run(args, c.env);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(WithoutMixedNote(r.err), c.err);
    ASSERT_TRUE(std::filesystem::exists(list));
    EXPECT_EQ(TempFolder::ReadFile(list), c.unmatched);
  }
}

// A keyword in an input that could not be read would be listed as found nowhere: after such a
// search no list is left, not even one of an earlier run, and standard error says why.
TEST_F(KeywordListCliTest, NoUnmatchedFileAfterASearchThatMissedAnInput) {
  const std::string list = runner_.Path("unmatched.txt");
  const std::string missing = runner_.Path("missing.txt");
  const std::string notWritten =
      kPrefix + "the keywords that found nothing are not written to " + list +
      ": not every input was read to its end, and what was not read may hold them\n";
  const std::string noSuchFile = kPrefix + missing + ": No such file or directory\n";
  struct FailedCase {
    const char* name;
    std::vector<std::string> args;
    OutputTarget target;
    std::string out;
    std::string err;
  };
  const std::vector<FailedCase> cases = {
      {"an input missing",
       {"-e", "李四", "-e", "缺一", "@records.txt", "@missing.txt"},
       OutputTarget::kFile,
       Out({5}),
       noSuchFile + notWritten},
      {"an input missing, three workers",
       {"-j", "3", "-e", "李四", "-e", "缺一", "@missing.txt", "@records.txt"},
       OutputTarget::kFile,
       Out({5}),
       noSuchFile + notWritten},
      {"a single keyword",
       {"缺一", "@records.txt", "@missing.txt"},
       OutputTarget::kFile,
       "",
       noSuchFile + notWritten},
      {"the output failed",
       {"-e", "李四", "-e", "缺一", "@records.txt"},
       OutputTarget::kFullDevice,
       "",
       kPrefix + "standard output: No space left on device\n" + notWritten},
  };
  for (const FailedCase& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.WriteFile("unmatched.txt", "earlier run\r\n");
    std::vector<std::string> args = {"--unmatched", list};
    for (const std::string& a : Args(c.args)) args.push_back(a);
    const CliResult r = runner_.Run(args, {}, c.target);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(WithoutMixedNote(r.err), c.err);
    EXPECT_FALSE(std::filesystem::exists(list));
  }
}

// A device named for the list is written to and never removed, also after a failed search (run as
// root, the program could otherwise unlink /dev/null): a node with /dev/null's numbers in the
// test's folder stands for it.
TEST_F(KeywordListCliTest, ADeviceNamedForTheListIsNeverRemoved) {
  const std::string device = runner_.Path("null");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here";
  }
  const CliResult r = runner_.Run(
      Args({"--unmatched", device, "-e", "李四", "-e", "缺一", "@records.txt", "@missing.txt"}));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, Out({5}));
  EXPECT_TRUE(std::filesystem::exists(device));
}

TEST_F(KeywordListCliTest, ListsThatCannotBeUsedAreErrorsBeforeAnySearch) {
  runner_.WriteFile("blank-list.txt", "\r\n  \r\n\t\n");
  runner_.MakeFolder("folder");
  struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // must appear on standard error
  };
  const std::string noKeyword = "no keyword to search for: the keywords of -e and -f are all blank";
  const std::vector<UsageCase> cases = {
      {"a blank -e", {"-e", " ", "@records.txt"}, noKeyword},
      {"a blank list file", {"-e", "", "-f", "@blank-list.txt", "@records.txt"}, noKeyword},
      {"a list file that is not there",
       {"-f", "@missing.txt", "@records.txt"},
       runner_.Path("missing.txt") + ": No such file or directory"},
      {"a folder as list file", {"-f", "@folder", "@records.txt"}, ": Is a directory"},
      {"-f - without FILE",
       {"-f", "-"},
       "the keywords come from standard input (-f -): name the files to search"},
      {"-e at the end", {"-e"}, "option -e needs a keyword"},
      {"-f at the end", {"-f"}, "option -f needs a file name"},
      {"--unmatched at the end", {"-e", "x", "--unmatched"}, "option --unmatched needs a file"},
      {"--unmatched -",
       {"--unmatched", "-", "-e", "x", "@records.txt"},
       "option --unmatched needs a file name: standard output carries the lines found"},
      {"--unmatched in a folder that is not there",
       {"--unmatched", "@no-folder/list.txt", "-e", "李四", "@records.txt"},
       runner_.Path("no-folder/list.txt") + ": No such file or directory"},
      {"-e not UTF-8", {"-e", "\xFF", "@records.txt"}, "the keyword is not valid UTF-8"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(Args(c.args));
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// A list file bigger than any list (32 MiB, the window's limit) is refused before the search, a
// stream as soon as more has come: a year of records given to -f by mistake, or /dev/zero, ends
// at once with a message. A list of exactly the limit is still a list.
TEST_F(KeywordListCliTest, AListFileBeyondThirtyTwoMebibytesIsRefused) {
  constexpr std::int64_t kLimit = std::int64_t{32} << 20;
  const std::string atLimit = runner_.WriteFile("at-limit.txt", "李四\n");
  std::filesystem::resize_file(atLimit, kLimit);  // the rest NUL bytes, blank once trimmed
  const std::string beyond = runner_.WriteFile("beyond.txt", "李四\n");
  std::filesystem::resize_file(beyond, kLimit + 1);
  const std::string tooBig = " is larger than 32 MiB, which is no keyword list\n";
  const std::vector<ListCase> cases = {
      {"a file of the limit", {"-f", "@at-limit.txt", "@records.txt"}, Out({5}), 0, ""},
      {"a file one byte beyond",
       {"-f", "@beyond.txt", "@records.txt"},
       "",
       2,
       kPrefix + "file " + beyond + tooBig},
      {"a device that never ends",
       {"-f", "/dev/zero", "@records.txt"},
       "",
       2,
       kPrefix + "file /dev/zero" + tooBig},
      {"standard input beyond the limit",
       {"-f", "-", "@records.txt"},
       "",
       2,
       kPrefix + "file (standard input)" + tooBig,
       CliInput{std::string("李四\n") + std::string(kLimit, ' ')}},
  };
  Check(cases);
}

// Ten thousand keywords (names, phone numbers and order numbers of the records, and some found
// nowhere) on files of GBK and UTF-8 lines: the same lines and the same keywords found nothing as a
// plain reference that looks up every stretch of each reading of each line, on one worker and on
// three, with and without -i.
class ManyKeywords {
 public:
  struct Line {
    std::string text;   // UTF-8
    std::string bytes;  // as the file holds it
  };
  struct File {
    std::string name;
    bool utf8 = false;  // a UTF-8 file: its valid UTF-8 lines are read as UTF-8 only
    std::vector<Line> lines;
  };
  struct Expected {
    std::string out;
    std::string unmatched;
    std::size_t keywords = 0;
    std::size_t missing = 0;
  };

  ManyKeywords() {
    for (int f = 0; f < 3; ++f) {
      File file{std::string("records").append(std::to_string(f)).append(".txt"), f == 1, {}};
      for (int i = 0; i < 2500; ++i) file.lines.push_back(MakeLine(file.utf8, i));
      files.push_back(file);
    }
    MakeKeywords();
  }

  std::vector<File> files;
  std::vector<std::string> keywords;  // as the list file holds them, repeats among them

  Expected Expect(bool ignoreCase) const {
    const std::vector<std::string> list = Distinct(ignoreCase);
    std::map<std::size_t, std::unordered_map<std::string, std::size_t>> byLength;
    for (std::size_t k = 0; k < list.size(); ++k) {
      byLength[list[k].size()][Key(list[k], ignoreCase)] = k;
    }
    std::vector<bool> found(list.size(), false);
    Expected expected;
    for (const File& file : files) {
      for (const Line& line : file.lines) {
        bool matched = false;
        for (const std::string& reading : Readings(file, line)) {
          const std::string text = Key(reading, ignoreCase);
          for (std::size_t at = 0; at < text.size(); ++at) {
            for (const auto& [length, table] : byLength) {
              if (at + length > text.size()) break;
              const auto hit = table.find(text.substr(at, length));
              if (hit == table.end()) continue;
              found[hit->second] = true;
              matched = true;
            }
          }
        }
        if (matched) expected.out += line.bytes + "\r\n";
      }
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (found[k]) continue;
      expected.unmatched += list[k] + "\r\n";
      ++expected.missing;
    }
    expected.keywords = list.size();
    return expected;
  }

 private:
  static constexpr const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄",
                                              "赵", "周", "吴", "徐", "孙", "龚", "姚"};
  static constexpr const char* kGiven[] = {"秀", "英", "伟", "芳", "娜", "敏", "静", "丽",
                                           "强", "磊", "军", "洋", "勇", "志", "翊", "骞"};
  static constexpr const char* kOrderPrefixes[] = {"DD", "dd", "Dd", "PO"};

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random_() % 10);
    return digits;
  }
  std::string Name() {
    std::string name = kSurnames[random_() % std::size(kSurnames)];
    for (std::uint32_t i = 0, n = 1 + random_() % 2; i < n; ++i) {
      name += kGiven[random_() % std::size(kGiven)];
    }
    return name;
  }

  // A record; in the UTF-8 file every line past the first 64 KiB may be GBK, as in a file that
  // took rows from another.
  Line MakeLine(bool utf8File, int i) {
    const std::string name = Name();
    const std::string phone = "13" + Digits(9);
    const std::string order = kOrderPrefixes[random_() % std::size(kOrderPrefixes)] + Digits(8);
    names_.push_back(name);
    phones_.push_back(phone);
    orders_.push_back(order);
    const std::string text = std::to_string(i) + "," + name + "," + phone + "," + order + ",备注";
    const bool gbk = !utf8File || (i > 2000 && i % 3 == 0);
    return {text, gbk ? Gbk(text) : text};
  }

  void MakeKeywords() {
    std::set<std::string> distinct;
    while (distinct.size() < 10000) {
      std::string keyword;
      switch (random_() % 6) {
        case 0:
          keyword = names_[random_() % names_.size()];
          break;
        case 1:
          keyword = phones_[random_() % phones_.size()];
          break;
        case 2:
          keyword = orders_[random_() % orders_.size()];
          break;
        case 3:  // an order number in the other case: found with -i only
          keyword = Key(orders_[random_() % orders_.size()], true);
          break;
        case 4:
          keyword = "19" + Digits(9);
          break;
        default:
          keyword = Name() + kGiven[random_() % std::size(kGiven)] + "某";
      }
      distinct.insert(keyword);
      keywords.push_back(keyword);
    }
  }

  static std::string Key(std::string text, bool ignoreCase) {
    if (!ignoreCase) return text;
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }

  // The list as searched: each keyword once, the first of those alike kept.
  std::vector<std::string> Distinct(bool ignoreCase) const {
    std::set<std::string> seen;
    std::vector<std::string> list;
    for (const std::string& keyword : keywords) {
      if (seen.insert(Key(keyword, ignoreCase)).second) list.push_back(keyword);
    }
    return list;
  }

  // A legacy file's line in GBK and, where its bytes are valid UTF-8, as UTF-8 too; a UTF-8
  // file's valid line as UTF-8 alone.
  static std::vector<std::string> Readings(const File& file, const Line& line) {
    const bool valid = Utf8::IsValid(line.bytes);
    if (file.utf8 && valid) return {line.bytes};
    if (valid && line.bytes != line.text) return {line.text, line.bytes};
    return {line.text};
  }

  std::mt19937 random_{20240615};
  std::vector<std::string> names_;
  std::vector<std::string> phones_;
  std::vector<std::string> orders_;
};

TEST(KeywordListCliReferenceTest, TenThousandKeywordsAsAPlainReferenceFindsThem) {
  const ManyKeywords data;
  CliRunner runner;
  std::vector<std::string> inputs;
  for (const ManyKeywords::File& file : data.files) {
    std::string bytes;
    for (const ManyKeywords::Line& line : file.lines) bytes += line.bytes + "\n";
    inputs.push_back(runner.WriteFile(file.name, bytes));
  }
  std::string list;
  for (const std::string& keyword : data.keywords) list += keyword + "\n";
  const std::string listPath = runner.WriteFile("list.txt", list);
  const std::string unmatchedPath = runner.Path("unmatched.txt");
  const ManyKeywords::Expected exact = data.Expect(false);
  const ManyKeywords::Expected folded = data.Expect(true);
  // The data holds what the test is about: keywords found and not, lines that -i adds.
  ASSERT_GT(exact.missing, 1000u);
  ASSERT_GT(exact.keywords - exact.missing, 1000u);
  ASSERT_GT(folded.out.size(), exact.out.size());
  for (const bool ignoreCase : {false, true}) {
    for (const char* workers : {"1", "3"}) {
      SCOPED_TRACE(std::string(ignoreCase ? "-i, " : "") + "workers: " + workers);
      const ManyKeywords::Expected& expected = ignoreCase ? folded : exact;
      std::vector<std::string> args = {"-j", workers,  "--encoding",  "GBK",
                                       "-f", listPath, "--unmatched", unmatchedPath};
      if (ignoreCase) args.push_back("-i");
      args.insert(args.end(), inputs.begin(), inputs.end());
      const CliResult r = runner.Run(args);
      EXPECT_EQ(r.exitStatus, 0);
      EXPECT_TRUE(r.out == expected.out)
          << r.out.size() << " bytes, expected " << expected.out.size();
      EXPECT_TRUE(TempFolder::ReadFile(unmatchedPath) == expected.unmatched);
      EXPECT_EQ(
          WithoutMixedNote(r.err).rfind(kPrefix + std::to_string(expected.missing) + " of the " +
                                            std::to_string(expected.keywords) + " keywords",
                                        0),
          0u)
          << r.err;
    }
  }
}

}  // namespace
}  // namespace lumvex::test
