// lumvex-search as scripts see it: the bytes on standard output, the messages on standard error
// and the exit status, for small fixture files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace lumvex::test {
namespace {

// "龚翊骞" (a name) in UTF-8 and in GBK, and a GBK record file holding it on its second line.
const std::string kNameUtf8 = "\xE9\xBE\x9A\xE7\xBF\x8A\xE9\xAA\x9E";
const std::string kNameGbk = "\xB9\xA8\xF1\xB4\xE5\xB9";
const std::string kGbkRecords =
    "1,\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n"  // 1,张三,北京
    "2," +
    kNameGbk + ",\xC9\xCF\xBA\xA3\r\n";  // 2,龚翊骞,上海
const std::string kGbkMatch = "2," + kNameGbk + ",\xC9\xCF\xBA\xA3\r\n";

// Fixture files every case may name: {name, bytes}. "@name" in a case's arguments becomes the
// file's full path.
const std::vector<std::pair<std::string, std::string>> kFixtures = {
    {"crlf.txt", "abc\r\ndef\r\n\r\nxdefy\r\n"},
    {"lf.txt", "def2\nno\n\ndef3"},
    {"dash.txt", "a-b\r\n-x1\r\n"},
    {"gbk.csv", kGbkRecords},
    {"utf8.csv", "3," + kNameUtf8 + ",Shanghai\n"},
    // The name in UTF-16 with a mark: "4,龚翊骞" CR LF "5,x" little-endian, "6,龚翊骞" LF
    // big-endian.
    {"utf16le.txt", std::string("\xFF\xFE"
                                "4\0,\0\x9A\x9F\xCA\x7F\x9E\x9A\r\0\n\0"
                                "5\0,\0x\0",
                                22)},
    // A GBK blacklist whose name 姚志强 is valid UTF-8 as well ("Ҧ־ǿ").
    {"blacklist.csv", "1,\xD2\xA6\xD6\xBE\xC7\xBF,13900001111\r\n2,x\r\n"},
    // Excel's export: a quoted cell with a line break in it.
    {"excel.csv", "1,\"a\nKEY\",x\r\n2,KEY\r\n3,no\r\n"},
    // The name in UTF-8 beside a character GBK cannot hold (😀).
    {"unstorable.txt", "8," + kNameUtf8 + "\xF0\x9F\x98\x80\n"},
    // EUC-JP: 丂 is one of its three-byte characters (8F B0 A1), whose last two bytes alone are
    // 亜 (B0 A1).
    {"eucjp.txt", "1,\x8F\xB0\xA1\r\n2,\xB0\xA1\r\n"},
    {"utf16be.txt", std::string("\xFE\xFF"
                                "\0"
                                "6\0,\x9F\x9A\x7F\xCA\x9A\x9E\0\n",
                                14)},
};

// The note before a search whose keyword CP1252 cannot hold.
const std::string kCannotStore =
    "lumvex-search: note: CP1252 cannot store '\xE9\xBE\x9A' of the keyword, so no line matches "
    "in its CP1252 reading (UTF-8 lines and UTF-16 files still can); --encoding NAME or "
    "LUMVEX_ENCODING names the code page of the files (such as GBK)\n";

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string out;
  int status;
  std::string err = "";
};

class LumvexSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : kFixtures) runner_.WriteFile(name, bytes);
  }
  CliRunner runner_;
};

TEST_F(LumvexSearchTest, WritesTheMatchingLinesOfEachFileInOrderWithCrLf) {
  const std::vector<CliCase> cases = {
      {"crlf then lf", {"def", "@crlf.txt", "@lf.txt"}, {}, "def\r\nxdefy\r\ndef2\r\ndef3\r\n", 0},
      {"lf then crlf", {"def", "@lf.txt", "@crlf.txt"}, {}, "def2\r\ndef3\r\ndef\r\nxdefy\r\n", 0},
      {"nothing matches", {"zzz", "@crlf.txt", "@lf.txt"}, {}, "", 1},
      {"keyword trimmed", {" \tdef\r\n ", "@crlf.txt"}, {}, "def\r\nxdefy\r\n", 0},
      {"keyword after --", {"--", "-x", "@dash.txt"}, {}, "-x1\r\n", 0},
      {"-- between the keyword and the files", {"x1", "--", "@dash.txt"}, {}, "-x1\r\n", 0},
      {"gbk with --encoding", {"--encoding", "GBK", kNameUtf8, "@gbk.csv"}, {}, kGbkMatch, 0},
      {"gbk with --encoding=", {"--encoding=GBK", kNameUtf8, "@gbk.csv"}, {}, kGbkMatch, 0},
      {"gbk and utf-8 files",
       {"--encoding", "GBK", kNameUtf8, "@gbk.csv", "@utf8.csv"},
       {},
       kGbkMatch + "3," + kNameUtf8 + ",Shanghai\r\n",
       0,
       kMixedNote},
      // UTF-16 lines are written as UTF-8, whatever the legacy code page.
      {"utf-16 files of both byte orders between gbk and utf-8",
       {"--encoding", "GBK", kNameUtf8, "@gbk.csv", "@utf16le.txt", "@utf16be.txt", "@utf8.csv"},
       {},
       kGbkMatch + "4," + kNameUtf8 + "\r\n6," + kNameUtf8 + "\r\n3," + kNameUtf8 + ",Shanghai\r\n",
       0,
       kMixedNote},
      // The C locale's code page is CP1252, which reads GBK bytes as Latin letters.
      {"gbk without encoding in the C locale", {kNameUtf8, "@gbk.csv"}, {}, "", 1, kCannotStore},
      // What the note says is true: a UTF-16 file's lines still match.
      {"utf-16 file in the C locale",
       {kNameUtf8, "@utf16le.txt"},
       {},
       "4," + kNameUtf8 + "\r\n",
       0,
       kCannotStore},
      // UTF-8 lines are UTF-8 anyway: no note that UTF-8 cannot store a character.
      {"--encoding UTF-8",
       {"--encoding", "UTF-8", kNameUtf8, "@utf8.csv"},
       {},
       "3," + kNameUtf8 + ",Shanghai\r\n",
       0,
       "lumvex-search: note: UTF-8 lines are always read as UTF-8; the legacy code page is for the "
       "lines that are not UTF-8: --encoding NAME or LUMVEX_ENCODING names their code page (such "
       "as GBK)\n"},
      {"gbk from LUMVEX_ENCODING", {kNameUtf8, "@gbk.csv"}, {"LUMVEX_ENCODING=GBK"}, kGbkMatch, 0},
      {"--encoding wins over LUMVEX_ENCODING",
       {"--encoding", "GBK", kNameUtf8, "@gbk.csv"},
       {"LUMVEX_ENCODING=CP1252"},
       kGbkMatch,
       0},
      // A legacy file's lines are read in the legacy code page even where valid UTF-8.
      {"gbk name valid as utf-8",
       {"--encoding", "GBK", "姚志强", "@blacklist.csv"},
       {},
       "1,\xD2\xA6\xD6\xBE\xC7\xBF,13900001111\r\n",
       0},
      {"gbk name valid as utf-8 on three workers",
       {"-j", "3", "--encoding", "GBK", "姚志强", "@crlf.txt", "@blacklist.csv", "@crlf.txt"},
       {},
       "1,\xD2\xA6\xD6\xBE\xC7\xBF,13900001111\r\n",
       0},
      {"euc-jp two-byte character",
       {"--encoding", "EUC-JP", "亜", "@eucjp.txt"},
       {},
       "2,\xB0\xA1\r\n",
       0},
      {"euc-jp three-byte character",
       {"--encoding", "EUC-JP", "丂", "@eucjp.txt"},
       {},
       "1,\x8F\xB0\xA1\r\n",
       0},
      {"euc-jp cannot store a simplified character",
       {"--encoding", "EUC-JP", "张", "@eucjp.txt"},
       {},
       "",
       1,
       "lumvex-search: note: EUC-JP cannot store '张' of the keyword, so no line matches in its "
       "EUC-JP reading (UTF-8 lines and UTF-16 files still can); --encoding NAME or "
       "LUMVEX_ENCODING names the code page of the files (such as GBK)\n"},
      {"euc-jp three-byte character into utf-8",
       {"--encoding", "EUC-JP", "--output-encoding", "utf-8", "1,", "@eucjp.txt"},
       {},
       "1,丂\r\n",
       0},
      // A CSV record is written whole, its cell's line break kept, and counted as one.
      {"csv records", {"KEY", "@excel.csv"}, {}, "1,\"a\nKEY\",x\r\n2,KEY\r\n", 0},
      {"csv records on three workers",
       {"-j3", "KEY", "@excel.csv", "@excel.csv"},
       {},
       "1,\"a\nKEY\",x\r\n2,KEY\r\n1,\"a\nKEY\",x\r\n2,KEY\r\n",
       0},
      // Workers share the files out; the output keeps the files' order.
      {"one worker",
       {"-j", "1", "def", "@crlf.txt", "@lf.txt"},
       {},
       "def\r\nxdefy\r\ndef2\r\ndef3\r\n",
       0},
      {"three workers",
       {"-j3", "def", "@crlf.txt", "@lf.txt", "@crlf.txt"},
       {},
       "def\r\nxdefy\r\ndef2\r\ndef3\r\ndef\r\nxdefy\r\n",
       0},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), c.env);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// A folder stands for the .txt and .csv files in it and its subfolders, in the order the window
// takes a dropped folder's, on one worker and on several.
TEST_F(LumvexSearchTest, AFolderStandsForItsRecordFiles) {
  runner_.MakeFolder("folder");
  runner_.MakeFolder("folder/sub");
  runner_.MakeFolder("empty");
  runner_.WriteFile("folder/b.csv", "def b\r\n");
  runner_.WriteFile("folder/a.txt", "def a\nno\n");
  runner_.WriteFile("folder/notes.log", "def log\n");
  runner_.WriteFile("folder/sub/c.TXT", "x def c\r");
  const std::string inFolder = "def a\r\ndef b\r\nx def c\r\n";
  // Thousands of names, looked at by several threads before the search: the folder among them
  // still stands in its place.
  std::vector<std::string> many = {"def"};
  std::string manyOut;
  for (int i = 0; i < 2400; ++i) {
    if (i == 1200) {
      many.push_back("@folder");
      manyOut += inFolder;
    }
    const std::string name = "n" + std::to_string(i) + ".txt";
    runner_.WriteFile(name, "def " + std::to_string(i) + "\n");
    many.push_back("@" + name);
    manyOut += "def " + std::to_string(i) + "\r\n";
  }
  const std::vector<CliCase> cases = {
      {"between files",
       {"def", "@lf.txt", "@folder", "@crlf.txt"},
       {},
       "def2\r\ndef3\r\n" + inFolder + "def\r\nxdefy\r\n",
       0},
      {"three workers",
       {"-j", "3", "def", "@folder", "@lf.txt"},
       {},
       inFolder + "def2\r\ndef3\r\n",
       0},
      {"a folder without record files", {"def", "@empty"}, {}, "", 1},
      {"among thousands of named files", many, {}, manyOut, 0},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), c.env);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// Messages, usage and help come in Chinese when the user's language is Chinese (LC_ALL, else
// LC_MESSAGES, else LANG), in English otherwise.
TEST_F(LumvexSearchTest, SpeaksTheUsersLanguage) {
  struct LanguageCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<std::string> says;  // each on standard output or standard error
    int status;
    CliInput input = {};
  };
  const std::vector<std::string> chinese = {"LC_ALL=", "LANG=zh_CN.UTF-8"};
  const std::vector<LanguageCase> cases = {
      {"unknown option, LANG",
       {"-v", "def"},
       chinese,
       {"lumvex-search: 未知的选项 -v\n", "请用“lumvex-search --help”查看说明。\n"},
       2},
      {"blank keyword, LC_MESSAGES",
       {" ", "@crlf.txt"},
       {"LC_ALL=", "LANG=en_US.UTF-8", "LC_MESSAGES=zh_TW.UTF-8"},
       {"lumvex-search: 关键字是空白的\n"},
       2},
      {"LC_ALL comes first",
       {"-v", "def"},
       {"LC_ALL=C", "LANG=zh_CN.UTF-8"},
       {"lumvex-search: unknown option -v\n", "Try 'lumvex-search --help' for more information.\n"},
       2},
      {"the keyword's note",
       {kNameUtf8, "@gbk.csv"},
       {"LC_ALL=", "LANG=zh_CN.UTF-8", "LUMVEX_ENCODING=CP1252"},
       {"lumvex-search: 注意：关键字中的“\xE9\xBE\x9A”无法用旧代码页 CP1252 表示，按 CP1252 "
        "读时任何行都不会与它匹配（UTF-8 的行和 UTF-16 文件照常匹配）。记录若是其他编码，请用 "
        "--encoding 或环境变量 LUMVEX_ENCODING 指定（例如 --encoding GBK）。\n"},
       1},
      {"standard input's name, closed",
       {"def"},
       chinese,
       {"lumvex-search: (标准输入): "},
       2,
       {std::nullopt, ""}},
      {"help",
       {"--help"},
       chinese,
       {"用法：lumvex-search [选项...] 关键字 [文件...]", "-f 列表 ... [文件...]",
        "--output-encoding 方式", "-x, --whole-cell 关键字只匹配整个单元格", "退出状态：",
        "此时此地为 CP936。"},
       0},
      {"help in English",
       {"--help"},
       {},
       {"Usage: lumvex-search", "-x, --whole-cell a keyword matches only a whole cell",
        "Here and now that is CP1252."},
       0},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), c.env, OutputTarget::kFile, c.input);
    for (const std::string& part : c.says) {
      EXPECT_NE((r.out + r.err).find(part), std::string::npos) << part << "\n" << r.out << r.err;
    }
    EXPECT_EQ(r.exitStatus, c.status);
  }
}

struct OutputEncodingCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> env;
  OutputTarget target;
  std::string out;
  std::string err;
};

// Runs each case on one worker and on three: --encoding GBK, the case's options, then `search`
// (the keyword and the files), against the exact bytes of the output and of standard error.
void CheckOutputEncodings(const CliRunner& runner, const std::vector<OutputEncodingCase>& cases,
                          const std::vector<std::string>& search) {
  for (const OutputEncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* jobs : {"-j1", "-j3"}) {
      SCOPED_TRACE(jobs);
      std::vector<std::string> args = {"--encoding", "GBK", jobs};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), search.begin(), search.end());
      std::vector<std::string> env = {"LC_ALL="};
      env.insert(env.end(), c.env.begin(), c.env.end());

      const CliResult r = runner.Run(runner.Resolve(args), env, c.target);

      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.exitStatus, 0);
    }
  }
}

// A GBK, a UTF-8, a UTF-16 file and a character GBK cannot hold in one run: each output encoding
// against the exact bytes and the notes on standard error, on one worker and on three.
TEST_F(LumvexSearchTest, EachOutputEncodingWritesItsOwnBytes) {
  const std::string gbkName = kNameGbk;
  const std::string utf8 = "2," + kNameUtf8 + ",上海\r\n3," + kNameUtf8 + ",Shanghai\r\n4," +
                           kNameUtf8 + "\r\n8," + kNameUtf8 + "\xF0\x9F\x98\x80\r\n";
  const std::vector<OutputEncodingCase> cases = {
      {"original",
       {},
       {},
       OutputTarget::kFile,
       kGbkMatch + "3," + kNameUtf8 + ",Shanghai\r\n4," + kNameUtf8 + "\r\n8," + kNameUtf8 +
           "\xF0\x9F\x98\x80\r\n",
       kMixedNote},
      {"original, said in Chinese",
       {"--output-encoding", "original"},
       {"LANG=zh_CN.UTF-8"},
       OutputTarget::kFile,
       kGbkMatch + "3," + kNameUtf8 + ",Shanghai\r\n4," + kNameUtf8 + "\r\n8," + kNameUtf8 +
           "\xF0\x9F\x98\x80\r\n",
       "lumvex-search: 注意：输出中既有 GBK 的行，也有 UTF-8 的行，记事本和 Excel "
       "会把其中一种显示成乱码；用 --output-encoding legacy、utf-8 或 utf-8-bom，"
       "输出就只用一种编码。\n"},
      {"legacy",
       {"--output-encoding", "legacy"},
       {},
       OutputTarget::kFile,
       kGbkMatch + "3," + gbkName + ",Shanghai\r\n4," + gbkName + "\r\n8," + gbkName + "?\r\n",
       "lumvex-search: note: 1 line holds characters GBK cannot store, written as '?'; "
       "--output-encoding utf-8 (or utf-8-bom) keeps them\n"},
      {"utf-8", {"--output-encoding=utf-8"}, {}, OutputTarget::kFile, utf8, ""},
      {"utf-8-bom",
       {"--output-encoding", "utf-8-bom"},
       {},
       OutputTarget::kFile,
       "\xEF\xBB\xBF" + utf8,
       ""},
      {"utf-8-bom added to a file that holds something: no mark",
       {"--output-encoding", "utf-8-bom"},
       {},
       OutputTarget::kAppended,
       kEarlierOutput + utf8,
       ""},
  };
  CheckOutputEncodings(
      runner_, cases,
      {"--", kNameUtf8, "@gbk.csv", "@utf8.csv", "@utf16le.txt", "@unstorable.txt"});
}

// A small UTF-8 file (too few characters to tell by its head) beside a GBK file, both found by an
// order number, which both readings of the UTF-8 row hold: the row is converted from UTF-8 (its
// GBK reading does not decode), and kept as it is it makes the output mixed.
TEST_F(LumvexSearchTest, ASmallUtf8FilesRowsAreConvertedFromUtf8) {
  const std::string nameUtf8 = "王秀英";
  const std::string nameGbk = "\xCD\xF5\xD0\xE3\xD3\xA2";      // 王秀英
  const std::string gbkRow = "20240102,\xD5\xC5\xC8\xFD\r\n";  // 20240102,张三
  runner_.WriteFile("small-utf8.csv", "id,name\n20240101," + nameUtf8 + "\n");
  runner_.WriteFile("orders-gbk.csv", gbkRow);
  const std::vector<OutputEncodingCase> cases = {
      {"original",
       {},
       {},
       OutputTarget::kFile,
       "20240101," + nameUtf8 + "\r\n" + gbkRow,
       kMixedNote},
      {"legacy",
       {"--output-encoding", "legacy"},
       {},
       OutputTarget::kFile,
       "20240101," + nameGbk + "\r\n" + gbkRow,
       ""},
      {"utf-8",
       {"--output-encoding", "utf-8"},
       {},
       OutputTarget::kFile,
       "20240101," + nameUtf8 + "\r\n20240102,张三\r\n",
       ""},
  };
  CheckOutputEncodings(runner_, cases, {"202401", "@small-utf8.csv", "@orders-gbk.csv"});
}

// Auto over GBK files alone writes original's bytes without a word; beside a UTF-16 file or a
// UTF-8 file with its mark it writes UTF-8 with the mark, once, and says why on standard error.
TEST_F(LumvexSearchTest, AutoKeepsTheLinesOfLegacyFilesAndElseWritesUtf8WithTheMark) {
  const std::string marked = runner_.WriteFile("marked.csv",
                                               "\xEF\xBB\xBF"
                                               "5," +
                                                   kNameUtf8 + "\r\n");
  const std::string utf16 = runner_.Resolve({"@utf16le.txt"}).front();
  const std::vector<std::string> autoOption = {"--output-encoding", "auto"};
  const std::string gbkInUtf8 = "2," + kNameUtf8 + ",上海\r\n";
  CheckOutputEncodings(runner_, {{"GBK alone", autoOption, {}, OutputTarget::kFile, kGbkMatch, ""}},
                       {"--", kNameUtf8, "@gbk.csv", "@blacklist.csv"});
  CheckOutputEncodings(
      runner_,
      {{"GBK with UTF-16",
        autoOption,
        {},
        OutputTarget::kFile,
        "\xEF\xBB\xBF" + gbkInUtf8 + "4," + kNameUtf8 + "\r\n",
        "lumvex-search: note: --output-encoding auto writes UTF-8 with a byte order mark, since " +
            utf16 + " is UTF-16\n"}},
      {"--", kNameUtf8, "@gbk.csv", "@utf16le.txt"});
  CheckOutputEncodings(runner_,
                       {{"GBK with UTF-8 that has its mark, said in Chinese",
                         autoOption,
                         {"LANG=zh_CN.UTF-8"},
                         OutputTarget::kFile,
                         "\xEF\xBB\xBF" + gbkInUtf8 + "5," + kNameUtf8 + "\r\n",
                         "lumvex-search: 注意：--output-encoding auto 写出带 BOM 的 UTF-8，因为 " +
                             marked + " 是 UTF-8 文件。\n"}},
                       {"--", kNameUtf8, "@gbk.csv", marked});
}

// Standard input is looked at before the search and searched whole all the same.
TEST_F(LumvexSearchTest, AutoLooksAtStandardInputWithoutLosingIt) {
  CliInput input;
  input.piped =
      "\xEF\xBB\xBF"
      "6," +
      kNameUtf8 + "\r\n";
  for (const char* jobs : {"-j1", "-j3"}) {
    SCOPED_TRACE(jobs);
    const CliResult r = runner_.Run(runner_.Resolve({"--encoding", "GBK", jobs, "--output-encoding",
                                                     "auto", "--", kNameUtf8, "@gbk.csv", "-"}),
                                    {"LC_ALL="}, OutputTarget::kFile, input);
    EXPECT_EQ(r.out,
              "\xEF\xBB\xBF"
              "2," +
                  kNameUtf8 + ",上海\r\n6," + kNameUtf8 + "\r\n");
    EXPECT_EQ(r.err,
              "lumvex-search: note: --output-encoding auto writes UTF-8 with a byte order mark, "
              "since (standard input) is UTF-8\n");
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST_F(LumvexSearchTest, AnOutputEncodingItDoesNotKnowIsAUsageError) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--output-encoding", "gbk", "def", "@crlf.txt"},
       "lumvex-search: unknown output encoding 'gbk' (original, legacy, utf-8, utf-8-bom or "
       "auto)\n"},
      {{"--output-encoding=UTF-8", "def", "@crlf.txt"},
       "lumvex-search: unknown output encoding 'UTF-8' (original, legacy, utf-8, utf-8-bom or "
       "auto)\n"},
      {{"--output-encoding"},
       "lumvex-search: option --output-encoding needs original, legacy, utf-8, utf-8-bom or "
       "auto\n"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args.front());
    const CliResult r = runner_.Run(runner_.Resolve(args));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message + "Try 'lumvex-search --help' for more information.\n");
    EXPECT_EQ(r.exitStatus, 2);
  }
}

TEST_F(LumvexSearchTest, OutputLargerThanItsBufferArrivesWhole) {
  // About 3 MiB of matches, so the output buffer fills and is written out several times.
  std::string input;
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    const bool match = i % 4 != 3;
    const std::string line =
        (match ? "line " : "lane ") + std::to_string(i) + std::string(70, 'a' + i % 26);
    input += line + "\n" + "skip " + std::to_string(i) + "\r";
    if (match) expected += line + "\r\n";
  }
  const std::string path = runner_.WriteFile("big.txt", input);
  const CliResult r = runner_.Run({"line", path});
  EXPECT_EQ(r.exitStatus, 0);
  ASSERT_EQ(r.out.size(), expected.size());
  EXPECT_TRUE(r.out == expected);
}

TEST_F(LumvexSearchTest, ABigFileCutIntoPiecesGivesTheSameOutputAsOneWorker) {
  // About 12 MiB, so it is cut into pieces: short lines with every kind of line end, and
  // matching lines of 3 MiB that run over several pieces.
  std::string input;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; i < 120000; ++i) {
    input += (i % 7 == 0 ? "hit " : "row ") + std::to_string(i) + ends[i % 3];
    if (i % 40000 == 1) input += "hit" + std::string(3 << 20, 'L') + "\r\n";
  }
  // The same text as UTF-16 with its mark: never cut, since a cut between its bytes would read
  // the rest as bytes; its lines come out as UTF-8, so the output is the same.
  std::string utf16 = "\xFF\xFE";
  for (const char c : input) utf16 += std::string{c, '\0'};
  for (const auto& [name, bytes] : {std::pair{"pieces.txt", &input}, {"pieces16.txt", &utf16}}) {
    SCOPED_TRACE(name);
    const std::string path = runner_.WriteFile(name, *bytes);
    const CliResult one = runner_.Run({"-j", "1", "hit", path});
    const CliResult three = runner_.Run({"-j", "3", "hit", path});
    EXPECT_EQ(one.exitStatus, 0);
    EXPECT_EQ(three.exitStatus, 0);
    EXPECT_GT(one.out.size(), 9u << 20);
    EXPECT_TRUE(one.out == three.out);
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string out;
  std::vector<std::string> errParts;  // each must appear on standard error
};

TEST_F(LumvexSearchTest, ReportsErrorsWithStatusTwo) {
  const std::vector<FailureCase> cases = {
      {"missing file among good ones",
       {"def", "@crlf.txt", "@missing.txt", "@lf.txt"},
       {},
       "def\r\nxdefy\r\ndef2\r\ndef3\r\n",
       {"lumvex-search: " + runner_.Path("missing.txt") + ": No such file or directory"}},
      {"only a missing file", {"def", "@missing.txt"}, {}, "", {"missing.txt"}},
      {"unknown --encoding",
       {"--encoding", "NO-SUCH-CP", "def", "@crlf.txt"},
       {},
       "",
       {"lumvex-search: unknown encoding 'NO-SUCH-CP'"}},
      {"empty --encoding", {"--encoding=", "def", "@crlf.txt"}, {}, "", {"unknown encoding ''"}},
      {"unknown LUMVEX_ENCODING",
       {"def", "@crlf.txt"},
       {"LUMVEX_ENCODING=NO-SUCH-CP"},
       "",
       {"unknown encoding 'NO-SUCH-CP'"}},
      {"code page that does not keep ASCII bytes",
       {"--encoding", "UTF-16LE", "def", "@crlf.txt"},
       {},
       "",
       {"lumvex-search: UTF-16LE cannot serve as the legacy code page"}},
      {"LUMVEX_ENCODING that does not keep ASCII bytes",
       {"def", "@crlf.txt"},
       {"LUMVEX_ENCODING=ISO-2022-JP"},
       "",
       {"ISO-2022-JP cannot serve as the legacy code page"}},
      {"blank keyword", {" \t ", "@crlf.txt"}, {}, "", {"lumvex-search: the keyword is blank"}},
      {"empty keyword", {"", "@crlf.txt"}, {}, "", {"the keyword is blank"}},
      {"no workers", {"-j", "0", "def", "@crlf.txt"}, {}, "", {"option -j needs a number"}},
      {"workers not a number", {"-j2x", "def", "@crlf.txt"}, {}, "", {"not '2x'"}},
      {"-j at the end", {"-j"}, {}, "", {"option -j needs a number of workers"}},
      {"keyword not UTF-8", {"d\xFF", "@crlf.txt"}, {}, "", {"the keyword is not valid UTF-8"}},
      {"a second -- is a file name",
       {"--", "def", "--", "@crlf.txt"},
       {},
       "def\r\nxdefy\r\n",
       {"lumvex-search: --: No such file or directory"}},

      {"no arguments", {}, {}, "", {"missing keyword"}},
      {"unknown option", {"-v", "def", "@crlf.txt"}, {}, "", {"unknown option -v"}},
      {"--encoding without a name", {"--encoding"}, {}, "", {"--encoding needs"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), c.env);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, c.out);
    for (const std::string& part : c.errParts)
      EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
  }
}

struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  CliInput input;
  std::string out;
  int status;
};

// Inputs that cannot be read by offset or whose directory entry does not know their size are
// read to their end: standard input (without FILE, or as "-"), a FIFO, a /proc file.
TEST_F(LumvexSearchTest, ReadsStandardInputFifosAndProcFilesToTheirEnd) {
  const std::string fifo = runner_.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // More than one copy buffer and a matching line longer than the read buffer, through a pipe.
  const std::string longLine = "def" + std::string(600 * 1024, 'y');
  const std::string many = std::string(300 * 1024, 'x') + "\n" + longLine + "\r\nlast def";
  const std::vector<StreamCase> cases = {
      {"no FILE: a pipe", {"def"}, {"abc\r\ndef\r\n", ""}, "def\r\n", 0},
      {"no FILE: a long input through a pipe",
       {"def"},
       {many, ""},
       longLine + "\r\nlast def\r\n",
       0},
      {"- among files",
       {"def", "@lf.txt", "-", "@crlf.txt"},
       {"xdef\n", ""},
       "def2\r\ndef3\r\nxdef\r\ndef\r\nxdefy\r\n",
       0},
      // The workers open the files, standard input among them, and keep their order.
      {"- among files, one worker",
       {"-j", "1", "def", "@lf.txt", "-", "@crlf.txt"},
       {"xdef\n", ""},
       "def2\r\ndef3\r\nxdef\r\ndef\r\nxdefy\r\n",
       0},
      {"- among files, three workers",
       {"-j", "3", "def", "@lf.txt", "-", "@crlf.txt"},
       {"xdef\n", ""},
       "def2\r\ndef3\r\nxdef\r\ndef\r\nxdefy\r\n",
       0},
      {"no FILE: a file on standard input",
       {"def"},
       {std::nullopt, runner_.Path("crlf.txt")},
       "def\r\nxdefy\r\n",
       0},
      {"no FILE, nothing on standard input", {"def"}, {}, "", 1},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), {}, OutputTarget::kFile, c.input);
    EXPECT_TRUE(r.out == c.out) << r.out.size() << " bytes";
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, "");
  }
  // A FIFO alone, and between files where the workers open it.
  const std::vector<std::pair<std::vector<std::string>, std::string>> fifoRuns = {
      {{"def", fifo}, "two def\r\n"},
      {{"-j", "3", "def", "@lf.txt", fifo, "@crlf.txt"},
       "def2\r\ndef3\r\ntwo def\r\ndef\r\nxdefy\r\n"},
  };
  for (const auto& [args, out] : fifoRuns) {
    SCOPED_TRACE("a FIFO, " + std::to_string(args.size()) + " arguments");
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      const std::string bytes = "one\r\ntwo def\r\n";
      EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(fd);
    });
    const CliResult r = runner_.Run(runner_.Resolve(args));
    writer.join();
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.exitStatus, 0);
  }
  {
    SCOPED_TRACE("a /proc file, whose size shows as 0");
    const CliResult r = runner_.Run({"MemTotal", "/proc/meminfo"});
    EXPECT_EQ(r.out.rfind("MemTotal:", 0), 0u) << r.out;
    EXPECT_EQ(r.exitStatus, 0);
  }
}

// A closed standard input is no empty one: reading it is an error, while the other files are
// still searched.
TEST_F(LumvexSearchTest, AClosedStandardInputIsAnError) {
  const CliInput closed{std::nullopt, ""};
  const std::vector<StreamCase> cases = {
      {"no FILE", {"def"}, closed, "", 2},
      {"- among files", {"def", "@lf.txt", "-"}, closed, "def2\r\ndef3\r\n", 2},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), {}, OutputTarget::kFile, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, "lumvex-search: (standard input): Bad file descriptor\n");
  }
}

// A stream is read once, whichever worker opens which naming of it first: a second "-" (or a
// name of the same pipe) and the same FIFO again find it used up, as on one thread.
TEST_F(LumvexSearchTest, AStreamNamedTwiceIsReadOnce) {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "def " + std::to_string(i) + "\r\n";
  const std::string once = lines;
  runner_.WriteFile("lines.txt", lines);
  const CliInput fromFile{std::nullopt, runner_.Path("lines.txt")};
  const std::vector<StreamCase> cases = {
      {"- - from a file, one worker", {"-j", "1", "def", "-", "-"}, fromFile, once, 0},
      {"- - from a file, three workers", {"-j", "3", "def", "-", "-"}, fromFile, once, 0},
      {"- - through a pipe, three workers", {"-j", "3", "def", "-", "-"}, {lines, ""}, once, 0},
      {"- and /dev/stdin on one pipe, three workers",
       {"-j", "3", "def", "-", "@lf.txt", "/dev/stdin"},
       {lines, ""},
       once + "def2\r\ndef3\r\n",
       0},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), {}, OutputTarget::kFile, c.input);
    EXPECT_TRUE(r.out == c.out) << r.out.size() << " bytes";
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, "");
  }
  const std::string fifo = runner_.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const char* workers : {"1", "3"}) {
    SCOPED_TRACE(std::string("the same FIFO twice, workers: ") + workers);
    std::atomic<bool> ended{false};
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
      ::close(fd);
      // A program that opens the FIFO again would wait for a writer for ever: after a while it
      // gets one, with a line that must not be found.
      for (int i = 0; i < 500 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (ended) return;
      const int again = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (again < 0) return;
      EXPECT_GT(::write(again, "def again\r\n", 11), 0);
      ::close(again);
    });
    const CliResult r = runner_.Run({"-j", workers, "def", fifo, fifo});
    ended = true;
    writer.join();
    EXPECT_TRUE(r.out == once) << r.out.size() << " bytes";
    EXPECT_EQ(r.exitStatus, 0);
  }
}

// A /sys attribute's directory entry shows 4096 bytes and the file holds a few: it is read to
// its end, as grep reads it, never reported as a file that shrank.
TEST_F(LumvexSearchTest, ASysFileIsReadToItsEnd) {
  std::string path;
  std::string content;
  for (const char* candidate : {"/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/devices/system/cpu/online", "/sys/kernel/osrelease"}) {
    struct stat info {};
    if (::stat(candidate, &info) != 0 || info.st_size != 4096) continue;
    std::ifstream file(candidate, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(file), {});
    if (!content.empty() && content.size() < 4096) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) GTEST_SKIP() << "no /sys file here shows more bytes than it holds";
  const std::string line = content.substr(0, content.find('\n'));
  const std::vector<StreamCase> cases = {
      {"named, one worker", {"-j", "1", line, path}, {}, line + "\r\n", 0},
      {"named, three workers", {"-j", "3", line, path}, {}, line + "\r\n", 0},
      {"standard input", {line}, {std::nullopt, path}, line + "\r\n", 0},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(path + ", " + c.name);
    const CliResult r = runner_.Run(c.args, {}, OutputTarget::kFile, c.input);
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(LumvexSearchTest, FailedOutputEndsTheSearch) {
  struct OutputCase {
    const char* name;
    OutputTarget target;
    std::string err;
  };
  const std::vector<OutputCase> cases = {
      {"reader gone: quiet", OutputTarget::kClosedPipe, ""},
      {"disk full: reported", OutputTarget::kFullDevice,
       "lumvex-search: standard output: No space left on device\n"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run({"def", runner_.Path("crlf.txt")}, {}, c.target);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, c.err);
  }
}

// --version names the build's project version and ends there: what follows it is not searched,
// and an option before it does not turn it into a search.
TEST_F(LumvexSearchTest, VersionNamesTheProjectVersionAndSearchesNothing) {
  const std::vector<std::vector<std::string>> lines = {
      {"--version"}, {"--version", "def", "@crlf.txt"}, {"-i", "--version", "def"}};
  for (const std::vector<std::string>& args : lines) {
    SCOPED_TRACE(args.size());
    const CliResult r = runner_.Run(runner_.Resolve(args), {"LC_ALL=", "LANG=zh_CN.UTF-8"});
    EXPECT_EQ(r.out, std::string("lumvex-search ") + LUMVEX_PROJECT_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST_F(LumvexSearchTest, HelpExplainsUsageEncodingAndExitStatus) {
  const CliResult r = runner_.Run({"--help"}, {"LUMVEX_ENCODING=BIG5"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  for (const char* part :
       {"Usage: lumvex-search [OPTION...] KEYWORD [FILE...]",
        "or:  lumvex-search [OPTION...] -e KEYWORD | -f LIST ... [FILE...]",
        "\n  --unmatched FILE write the keywords", "\n  -i  ", "--output-encoding MODE",
        "utf-8-bom", "U+FFFD", "With no FILE, or where FILE is -, read\nstandard input", "CR LF",
        "lone LF", "LUMVEX_ENCODING", "UTF-16", "that is BIG5", "--  ", "-j N",
        "Exit status: 0 when a line matched, 1 when none did, 2 when"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace lumvex::test
