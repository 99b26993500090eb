// lumvex-search.exe as a Windows script sees it: started with UTF-16 arguments, standard output
// captured byte for byte (no LF to CR LF translation), standard error and the exit status, on
// small fixture files with Chinese names in the system code page 936, and standard input from a
// pipe or a file.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/windows/ExecutableFolder.h"
#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsError.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

struct Result {
  DWORD status = 0;
  std::string out;
  std::string err;
};

// One argument as the C runtime splits a command line back: quoted, with backslashes doubled
// only where they come before a quote.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

UniqueHandle Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return UniqueHandle(CreateFileW(WideText::ForFileCall(path).c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// What standard input gets: the bytes through a pipe (written by a thread of the test, so an input
// larger than the pipe's buffer comes in several reads), or a file opened for reading.
struct Input {
  std::string bytes;
  bool pipe = true;
};

class WindowsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1,张三,北京 / 2,龚翊骞,上海 in GBK; the Chinese file name is not representable in ASCII.
    TempFolder::WriteFile(temp_ / "记录.csv",
                          "1,\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n2,\xB9\xA8\xF1\xB4\xE5\xB9,"
                          "\xC9\xCF\xBA\xA3\r\n");
    TempFolder::WriteFile(temp_ / "lf.txt", "def2\nno\n\ndef3");
    TempFolder::WriteFile(temp_ / "utf8.csv", "3,龚翊骞,Shanghai\n");
  }

  // Runs lumvex-search.exe; `env` adds "NAME=value" entries; `closedPipe` makes standard output
  // a pipe whose reader has gone; `input` becomes standard input.
  Result Run(const std::vector<std::string>& args, const std::vector<std::wstring>& env = {},
             bool closedPipe = false, const Input* input = nullptr) const {
    std::wstring line = Quoted(WideText::FromUtf8(program_));
    for (const std::string& arg : args) line += L" " + Quoted(WideText::FromUtf8(arg));
    const std::string outPath = temp_ / outName_;
    const std::string errPath = temp_ / "stderr.txt";
    UniqueHandle err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    UniqueHandle out;
    if (closedPipe) {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      HANDLE reader = nullptr;
      HANDLE writer = nullptr;
      EXPECT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
      CloseHandle(reader);
      out = UniqueHandle(writer);
    } else {
      out = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    }
    UniqueHandle in;
    UniqueHandle inWriter;
    if (input != nullptr && input->pipe) {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      HANDLE reader = nullptr;
      HANDLE writer = nullptr;
      EXPECT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
      // Only the child's end is inherited, so the pipe ends when the test closes its end.
      SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
      in = UniqueHandle(reader);
      inWriter = UniqueHandle(writer);
    } else if (input != nullptr) {
      TempFolder::WriteFile(temp_ / "stdin.bin", input->bytes);
      in = Inheritable(temp_ / "stdin.bin", GENERIC_READ, OPEN_EXISTING);
    }
    for (const std::wstring& entry : env) {
      const std::size_t equals = entry.find(L'=');
      SetEnvironmentVariableW(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.Valid() ? in.Get() : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.Get();
    startup.hStdError = err.Get();
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    for (const std::wstring& entry : env) {
      SetEnvironmentVariableW(entry.substr(0, entry.find(L'=')).c_str(), nullptr);
    }
    Result result;
    if (!started) {
      ADD_FAILURE() << "cannot start " << program_ << ": " << WindowsError::Text(GetLastError());
      return result;
    }
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle(process.hThread).Close();
    out.Close();
    err.Close();
    in.Close();
    if (inWriter.Valid()) {
      std::thread feed([&inWriter, input] {
        DWORD put = 0;
        for (std::size_t at = 0; at < input->bytes.size(); at += put) {
          if (!WriteFile(inWriter.Get(), input->bytes.data() + at,
                         static_cast<DWORD>(input->bytes.size() - at), &put, nullptr)) {
            break;
          }
        }
        inWriter.Close();
      });
      feed.join();
    }
    WaitForSingleObject(processHandle.Get(), INFINITE);
    GetExitCodeProcess(processHandle.Get(), &result.status);
    if (!closedPipe) result.out = TempFolder::ReadFile(outPath);
    result.err = TempFolder::ReadFile(errPath);
    return result;
  }

  TempFolder temp_;
  // Where standard output goes, in temp_.
  std::string outName_ = "stdout.bin";
  // The programs sit in bin\, beside the tests' own folder.
  std::string program_ = ExecutableFolder() + "..\\bin\\lumvex-search.exe";
};

const std::string kGbkMatch = "2,\xB9\xA8\xF1\xB4\xE5\xB9,\xC9\xCF\xBA\xA3\r\n";

TEST_F(WindowsCliTest, WritesTheMatchingLinesByteForByte) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::wstring> env;
    std::string out;
    DWORD status;
    std::string err = "";
  };
  // A keyword the code page cannot store is pointed out, so that finding nothing is no riddle;
  // the user's language is Chinese here, as on a Chinese Windows.
  const std::string cannotStore =
      "lumvex-search: 注意：关键字中的“龚”无法用旧代码页 CP1252 表示，按 CP1252 "
      "读时任何行都不会与它"
      "匹配（UTF-8 的行和 UTF-16 文件照常匹配）。记录若是其他编码，请用 --encoding 或环境变量 "
      "LUMVEX_ENCODING 指定（例如 --encoding GBK）。\r\n";
  const std::string gbk = temp_ / "记录.csv";
  const std::string lf = temp_ / "lf.txt";
  const std::string utf8 = temp_ / "utf8.csv";
  const std::vector<Case> cases = {
      // The system code page 936 needs no option.
      {"Chinese keyword, Chinese file name", {"龚翊骞", gbk}, {}, kGbkMatch, 0},
      // Each line keeps its own bytes, so the output mixes two encodings and says so.
      {"GBK and UTF-8 files",
       {"龚翊骞", gbk, utf8},
       {},
       kGbkMatch + "3,龚翊骞,Shanghai\r\n",
       0,
       "lumvex-search: 注意：输出中既有 CP936 的行，也有 UTF-8 的行，记事本和 Excel "
       "会把其中一种显示成乱码；用 --output-encoding legacy、utf-8 或 "
       "utf-8-bom，输出就只用一种编码。\r\n"},
      {"keyword trimmed", {" 龚翊骞\t", gbk}, {}, kGbkMatch, 0},
      // LF-only lines come out with CR LF and nothing else: no LF becomes CR LF on the way.
      {"LF lines", {"def", lf}, {}, "def2\r\ndef3\r\n", 0},
      {"code page by number",
       {"--encoding", "936", "张三", gbk},
       {},
       "1,\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n",
       0},
      // Read as CP1252, the GBK bytes are Latin letters and the Chinese keyword is not there.
      {"another code page", {"--encoding=CP1252", "龚翊骞", gbk}, {}, "", 1, cannotStore},
      {"code page from LUMVEX_ENCODING",
       {"龚翊骞", gbk},
       {L"LUMVEX_ENCODING=1252"},
       "",
       1,
       cannotStore},
      {"--encoding wins",
       {"--encoding", "GBK", "龚翊骞", gbk},
       {L"LUMVEX_ENCODING=1252"},
       kGbkMatch,
       0},
      {"nothing matches", {"zzz", gbk, lf}, {}, "", 1},
      {"a whole cell", {"-x", "龚翊骞", gbk}, {}, kGbkMatch, 0},
      {"part of a cell is no whole cell", {"--whole-cell", "龚翊", gbk}, {}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.args, c.env);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(WindowsCliTest, ReadsStandardInputWithoutFileOrForDash) {
  // Past the spool's copy buffer and the pipe's own: the input arrives in many reads.
  std::string large;
  while (large.size() < 600 * 1024) large += "filler line without it\r\n";
  large += "at the end: def\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    DWORD status;
    bool pipe = true;  // else a file
  };
  const std::string lf = temp_ / "lf.txt";
  const std::vector<Case> cases = {
      {"pipe, no FILE", {"def"}, "def1\r\nxx\ndef0", "def1\r\ndef0\r\n", 0},
      {"pipe as -, between files",
       {"def", lf, "-", lf},
       "a def\n",
       "def2\r\ndef3\r\na def\r\ndef2\r\ndef3\r\n",
       0},
      {"large input through a pipe", {"def"}, large, "at the end: def\r\n", 0},
      {"GBK through a pipe", {"龚翊骞"}, "x\r\n" + kGbkMatch, kGbkMatch, 0},
      {"empty pipe", {"def"}, "", "", 1},
      {"-- before a keyword that begins with -", {"--", "-x"}, "a-x\nb\n", "a-x\r\n", 0},
      {"-- after the keyword, then -", {"def", "--", "-"}, "def\n", "def\r\n", 0},
      {"file as standard input", {"def"}, "no\ndef5\n", "def5\r\n", 0, false},
      {"empty file as standard input", {"def"}, "", "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Input input{c.input, c.pipe};
    const Result r = Run(c.args, {}, false, &input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(WindowsCliTest, ReportsErrorsWithStatusTwo) {
  const std::string missing = temp_ / "缺少.csv";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;  // must appear on standard error
    std::vector<std::wstring> env = {};
  };
  const std::vector<Case> cases = {
      {"missing file among good ones",
       {"def", missing, temp_ / "lf.txt"},
       "def2\r\ndef3\r\n",
       "lumvex-search: " + missing + ": " + WindowsError::Text(ERROR_FILE_NOT_FOUND)},
      {"code page of more than two bytes",
       {"--encoding", "UTF-8", "def", missing},
       "",
       "lumvex-search: 未知的编码“UTF-8”\r\n请用“lumvex-search --help”查看说明。"},
      {"blank keyword", {" ", missing}, "", "lumvex-search: 关键字是空白的"},
      // EBCDIC keeps neither CR, LF nor the letters at their ASCII bytes.
      {"EBCDIC code page",
       {"--encoding", "IBM037", "def", temp_ / "lf.txt"},
       "",
       "IBM037 不能用作旧代码页"},
      {"EBCDIC from LUMVEX_ENCODING",
       {"def", temp_ / "lf.txt"},
       "",
       "500 不能用作旧代码页",
       {L"LUMVEX_ENCODING=500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.args, c.env);
    EXPECT_EQ(r.status, 2u);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The console leaves * and ? to the program: lumvex-search expands them itself, in name order; a
// folder, named or matched, stands for its .txt and .csv files in the window's drop order.
TEST_F(WindowsCliTest, WildcardsAndFoldersStandForTheirFiles) {
  const std::string folder = temp_ / "记录夹";
  CreateDirectoryW(WideText::ForFileCall(folder).c_str(), nullptr);
  CreateDirectoryW(WideText::ForFileCall(folder + "\\sub").c_str(), nullptr);
  TempFolder::WriteFile(folder + "\\b.csv", "def b\r\n");
  TempFolder::WriteFile(folder + "\\a.txt", "def a\nno\n");
  TempFolder::WriteFile(folder + "\\notes.log", "def log\n");
  TempFolder::WriteFile(folder + "\\sub\\c.TXT", "x def c\r");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    DWORD status;
    std::string err = "";  // must appear on standard error
  };
  const std::vector<Case> cases = {
      {"*.csv in the current folder", {"def", "*.csv"}, "def b\r\n", 0},
      {"? for one character", {"def", "?.txt"}, "def a\r\n", 0},
      // The matched folder "sub" stands for its record files; a matched file is searched whatever
      // its name ends in.
      {"* matches files and folders", {"def", "*"}, "def a\r\ndef b\r\ndef log\r\nx def c\r\n", 0},
      {"a folder", {"def", folder}, "def a\r\ndef b\r\nx def c\r\n", 0},
      {"a Chinese keyword and *.csv of another folder",
       {"龚翊骞", temp_ / "*.csv"},
       "3,龚翊骞,Shanghai\r\n" + kGbkMatch,
       0},
      {"a pattern that matches nothing",
       {"def", "*.xyz", "a.txt"},
       "def a\r\n",
       2,
       "lumvex-search: *.xyz: 没有与之相符的文件"},
  };
  wchar_t previous[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(WideText::FromUtf8(folder).c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  SetCurrentDirectoryW(previous);
}

// Workbooks that real producers wrote give the same bytes as on Linux: a folder with a workbook,
// an old workbook and a CSV (the old one named on standard error), a workbook matched by a
// wildcard, its records converted to the system's code page, and a list kept in a workbook.
TEST_F(WindowsCliTest, WorkbooksGiveTheSameRecordsAsOnLinux) {
  const auto workbook = [](const std::string& name) {
    return TempFolder::ReadFile(std::string(LUMVEX_WORKBOOK_DATA "/") + name);
  };
  const std::string folder = temp_ / "一月";
  CreateDirectoryW(WideText::ForFileCall(folder).c_str(), nullptr);
  TempFolder::WriteFile(folder + "\\a.csv", "\xCD\xF5\xCE\xE5,1\r\n");  // 王五,1 in GBK
  TempFolder::WriteFile(folder + "\\b.xlsx", workbook("xlsxwriter.xlsx"));
  TempFolder::WriteFile(folder + "\\c.xls", workbook("compound.xls"));
  const std::string list = temp_ / "名单.xlsx";
  TempFolder::WriteFile(list, workbook("libreoffice.xlsx"));
  const std::string zhang =
      "张三,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,\"北京,朝阳\"\r\n";
  const std::string wang = "王五,2469,#N/A,,,,\"第一行\r\n第二行\",  前后空格 \r\n";
  const std::string li = "李四,,0.3,1900-02-28,08:05:09,FALSE,\"说\"\"好\"\"\"\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    DWORD status;
    std::string err = "";  // must appear on standard error
  };
  const std::vector<Case> cases = {
      {"a folder",
       {"-e", "王五", "-e", "张三", folder},
       "\xCD\xF5\xCE\xE5,1\r\n" + zhang + wang,
       2,
       "c.xls是 Excel 97-2003 工作簿"},
      {"a wildcard", {"王五", folder + "\\b.*"}, wang, 0},
      {"the system's code page",
       {"--output-encoding", "legacy", "张三", folder + "\\b.xlsx"},
       "\xD5\xC5\xC8\xFD,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,"
       "\"\xB1\xB1\xBE\xA9,\xB3\xAF\xD1\xF4\"\r\n",
       0},
      // LibreOffice's workbook: 姓名 above 张三, 李四, 王五 in its first column.
      {"a list in a workbook", {"-f", list, folder + "\\b.xlsx"}, zhang + li + wang, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// A pattern is matched against the long names: Windows and Wine give "a.csvx" and "e.csv1" the
// short names "A~....CSV" and "E~....CSV", which the system's own matching of "*.csv" takes. A
// wildcard in a folder part stands for the folders it matches, each one's files in its place.
TEST_F(WindowsCliTest, WildcardsMatchTheLongNamesInEveryPartOfThePath) {
  const std::string folder = temp_ / "通配";
  for (const char* sub : {"", "\\sub1", "\\sub2", "\\sub2\\inner", "\\other", "\\报表2024"}) {
    CreateDirectoryW(WideText::ForFileCall(folder + sub).c_str(), nullptr);
  }
  // Each file holds one line naming it in ASCII, so that what is written is the bytes read.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.csv", "a.csv"},
      {"a.csvx", "a.csvx"},
      {"e.csv1", "e.csv1"},
      {"B.CSV", "B.CSV"},
      {"résumé.Csv", "resume.Csv"},
      {"summary.txt", "summary.txt"},
      {"sub1\\x.txt", "sub1\\x.txt"},
      {"sub1\\x.csv", "sub1\\x.csv"},
      {"sub2\\y.txt", "sub2\\y.txt"},
      {"sub2\\inner\\deep.txt", "sub2\\inner\\deep.txt"},
      {"other\\z.txt", "other\\z.txt"},
      {"报表2024\\一月.csv", "2024\\1.csv"},
  };
  for (const auto& [name, line] : files) {
    TempFolder::WriteFile(folder + "\\" + name, "def " + line + "\r\n");
  }
  struct Case {
    std::string pattern;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"*.csv", "def a.csv\r\ndef B.CSV\r\ndef resume.Csv\r\n"},
      {"?.csv", "def a.csv\r\ndef B.CSV\r\n"},
      // Letter case aside, beyond ASCII too.
      {"RÉSUMÉ.*", "def resume.Csv\r\n"},
      {"su*\\*.txt", "def sub1\\x.txt\r\ndef sub2\\y.txt\r\n"},
      {"su*/*.txt", "def sub1\\x.txt\r\ndef sub2\\y.txt\r\n"},
      {"*\\inner\\*.txt", "def sub2\\inner\\deep.txt\r\n"},
      {"*\\z.txt", "def other\\z.txt\r\n"},
      {"报表*\\*.csv", "def 2024\\1.csv\r\n"},
      {folder + "\\S?B*\\X.*", "def sub1\\x.csv\r\ndef sub1\\x.txt\r\n"},
  };
  wchar_t previous[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(WideText::FromUtf8(folder).c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const Result r = Run({"def", c.pattern});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.err, "");
  }
  SetCurrentDirectoryW(previous);
}

// A folder the wildcards lead to that cannot be listed (another program holds it unshared) is
// named with the reason and makes the status 2; the folders beside it are still searched, and the
// keywords that found nothing are not written, since that folder may hold them.
TEST_F(WindowsCliTest, AFolderAWildcardCannotListIsNamedAndTheOthersSearched) {
  const std::string folder = temp_ / "held";
  for (const char* sub : {"", "\\sub1", "\\sub2"}) {
    CreateDirectoryW(WideText::ForFileCall(folder + sub).c_str(), nullptr);
  }
  TempFolder::WriteFile(folder + "\\sub1\\x.txt", "def x\r\n");
  TempFolder::WriteFile(folder + "\\sub2\\y.txt", "def y\r\n");
  const UniqueHandle held(CreateFileW(WideText::ForFileCall(folder + "\\sub2").c_str(),
                                      GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(held.Valid()) << WindowsError::Text(GetLastError());
  const std::string unmatched = temp_ / "unmatched.txt";
  const Result r =
      Run({"-e", "def", "-e", "zz", "--unmatched", unmatched, folder + "\\su*\\*.txt"});
  EXPECT_EQ(r.out, "def x\r\n");
  EXPECT_EQ(r.status, 2u);
  EXPECT_NE(r.err.find(folder + "\\sub2\\: " + WindowsError::Text(ERROR_SHARING_VIOLATION)),
            std::string::npos)
      << r.err;
  EXPECT_EQ(GetFileAttributesW(WideText::ForFileCall(unmatched).c_str()), INVALID_FILE_ATTRIBUTES);
}

// Keyword lists as a Chinese Windows user saves them: Notepad's ANSI (GBK) and its "Unicode"
// (UTF-16 with a mark); the keywords that found nothing in a file written as UTF-8 with CR LF, and
// no such file after a search that could not read an input.
TEST_F(WindowsCliTest, KeywordListsFromGbkAndUtf16Files) {
  const std::string gbkList = temp_ / "名单.txt";
  // 龚翊骞, 张三 and 缺一 in GBK, the last without a line end.
  TempFolder::WriteFile(gbkList,
                        "\xB9\xA8\xF1\xB4\xE5\xB9\r\n\xD5\xC5\xC8\xFD\r\n\xC8\xB1\xD2\xBB");
  const std::wstring utf16 = L"\uFEFF龚翊骞\r\n\r\n北京\r\n";
  const std::string utf16List = temp_ / "unicode.txt";
  TempFolder::WriteFile(utf16List, std::string(reinterpret_cast<const char*>(utf16.data()),
                                               utf16.size() * sizeof(wchar_t)));
  const std::string unmatched = temp_ / "未找到.txt";
  const std::string gbk = temp_ / "记录.csv";
  const std::string missing = temp_ / "缺少.csv";
  const std::string row1 = "1,\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    DWORD status;
    std::string err;
    std::optional<std::string> list;  // what the file holds afterwards; none: it is gone
  };
  const std::vector<Case> cases = {
      {"GBK list",
       {"-f", gbkList, "--unmatched", unmatched, gbk},
       row1 + kGbkMatch,
       0,
       "lumvex-search: 列表中的 3 个关键字有 1 个没有搜索到结果：缺一\r\n",
       "缺一\r\n"},
      {"UTF-16 list, three workers",
       {"-j", "3", "-f", utf16List, "--unmatched", unmatched, temp_ / "utf8.csv", gbk},
       "3,龚翊骞,Shanghai\r\n" + row1 + kGbkMatch,
       0,
       // A UTF-8 line before GBK ones: the output mixes encodings, and says so first.
       "lumvex-search: 注意：输出中既有 CP936 的行，也有 UTF-8 的行，记事本和 Excel "
       "会把其中一种显示成乱码；用 --output-encoding legacy、utf-8 或 "
       "utf-8-bom，输出就只用一种编码。\r\n"
       "lumvex-search: 列表中的 2 个关键字都搜索到了结果。\r\n",
       ""},
      {"-i beside Chinese",
       {"-i", "-e", "DEF2", "-e", "龚翊骞", temp_ / "lf.txt", gbk},
       "def2\r\n" + kGbkMatch,
       0,
       "lumvex-search: 列表中的 2 个关键字都搜索到了结果。\r\n",
       "earlier run\r\n"},  // no --unmatched: the file is not touched
      {"an input missing",
       {"-f", gbkList, "--unmatched", unmatched, gbk, missing},
       row1 + kGbkMatch,
       2,
       "lumvex-search: " + missing + ": " + WindowsError::Text(ERROR_FILE_NOT_FOUND) +
           "\r\nlumvex-search: 没有搜索到结果的关键字未写入 " + unmatched +
           "：有的输入没有读完，没读到的部分里可能有这些关键字。\r\n",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder::WriteFile(unmatched, "earlier run\r\n");
    const Result r = Run(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    const bool there =
        GetFileAttributesW(WideText::ForFileCall(unmatched).c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(there, c.list.has_value());
    if (there && c.list) {
      EXPECT_EQ(TempFolder::ReadFile(unmatched), *c.list);
    }
  }
}

TEST_F(WindowsCliTest, AReaderThatHasGoneEndsTheSearchQuietly) {
  const Result r = Run({"def", temp_ / "lf.txt"}, {}, true);
  EXPECT_EQ(r.status, 2u);
  EXPECT_EQ(r.err, "");
}

// What lumvex-search writes is never among what it reads, whatever the name (one file is one
// volume serial number and file index): an --unmatched file that is an input or standard output's
// file is refused before anything is written; standard output's own file in a folder searched is
// left out and named.
TEST_F(WindowsCliTest, ItsOutputsAreNeverAmongItsInputs) {
  const std::string records = temp_ / "记录.csv";
  const std::string before = TempFolder::ReadFile(records);
  const std::string folder = temp_ / "夹";
  CreateDirectoryW(WideText::ForFileCall(folder).c_str(), nullptr);
  TempFolder::WriteFile(folder + "\\a.txt", "def a\r\n");
  outName_ = "夹\\out.txt";
  const std::string out = temp_ / outName_;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;  // must appear on standard error
  };
  const std::vector<std::string> list = {"-e", "张三", "-e", "无", "--unmatched"};
  const auto withList = [&](std::vector<std::string> rest) {
    std::vector<std::string> args = list;
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  };
  const std::string isInput = ": 输入文件也是 --unmatched 的文件；没有搜索，也没有写入";
  const std::vector<Case> cases = {
      {"--unmatched names an input", withList({records, records}), "", records + isInput},
      {"--unmatched spells it otherwise", withList({temp_ / "记录.CSV", records}), "",
       records + isInput},
      {"--unmatched names standard output's file", withList({out, records}), "",
       out + ": --unmatched 的文件也是标准输出；没有搜索，也没有写入"},
      {"standard output in the folder searched",
       {"def", folder},
       "def a\r\n",
       out + ": 输入文件也是输出，不搜索"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2u);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find("lumvex-search: " + c.err), std::string::npos) << r.err;
    EXPECT_EQ(TempFolder::ReadFile(records), before);
  }
}

// The user's language is Chinese here, as on a Chinese Windows: so is the help.
TEST_F(WindowsCliTest, HelpNamesTheSystemCodePage) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0u);
  EXPECT_NE(r.out.find("用法：lumvex-search [选项...] 关键字 [文件...]"), std::string::npos);
  EXPECT_NE(r.out.find("此时此地为 CP936。"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\r'), std::string::npos);  // binary output: the help keeps its LF
}

}  // namespace
}  // namespace lumvex
