// lumvex-search -o FILE: a workbook read back as the user's spreadsheet reads it, a CSV result the
// same bytes as standard output's, and an -o FILE that is an input refused before anything is
// written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/engine/workbook_out/WorkbookReadBack.h"

namespace lumvex::test {
namespace {

// 张三 in GBK: a record of a GBK export comes out in UTF-8.
const std::string kGbkZhangSan = "\xD5\xC5\xC8\xFD";

class WorkbookResultCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_.WriteFile("a.csv",
                      "姓名,身份证号,电话\r\n张三,510107199001011234,0571-8888\r\n"
                      "\"李,四\",\"a \"\"q\"\" b\",\"two\nlines\"\r\nnone\r\n");
    runner_.WriteFile("b.tsv", "x\t张三\t\"t\tab\"\r\n");
    runner_.WriteFile("c.txt", "line 张三, not split\r\n");
    runner_.WriteFile("gbk.csv", kGbkZhangSan + ",0571\r\n");
  }

  CliRunner runner_;
};

// Each record in cells cut at its own file's delimiter, whatever the number of workers; the
// cells all text; a line of a .txt file one cell.
TEST_F(WorkbookResultCliTest, RecordsAreCutAtTheirOwnFilesDelimiter) {
  if (!OpenpyxlPresent()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh)";
  struct Case {
    std::vector<std::string> args;
    std::string dump;
  };
  const std::string zhangsan = "[\"张三\", \"510107199001011234\", \"0571-8888\"] sss ---\n";
  const Case cases[] = {
      {{"-o", "@r.xlsx", "-e", "张三", "-e", "李", "@a.csv", "@b.tsv", "@c.txt"},
       "sheet Sheet1 frozen=A2\n" + zhangsan +
           "[\"李,四\", \"a \\\"q\\\" b\", \"two\\nlines\"] sss ---\n"
           "[\"x\", \"张三\", \"t\\tab\"] sss ---\n"
           "[\"line 张三, not split\", null, null] s-- ---\n"},
      {{"-j", "4", "-o", "@r.xlsx", "张三", "@b.tsv", "@a.csv", "@gbk.csv"},
       "sheet Sheet1 frozen=A2\n[\"x\", \"张三\", \"t\\tab\"] sss ---\n" + zhangsan +
           "[\"张三\", \"0571\", null] ss- ---\n"},
      {{"-j", "4", "-o", "@r.xlsx", "张三", "@a.csv", "@gbk.csv", "@a.csv"},
       "sheet Sheet1 frozen=A2\n" + zhangsan + "[\"张三\", \"0571\", null] ss- ---\n" + zhangsan},
      // The source fields in cells of their own; the header in bold, once for one layout; the
      // .tsv file's one record is its header, so it has no match.
      {{"-j", "4", "--with-source", "--header", "-o", "@r.xlsx", "张三", "@a.csv", "@b.tsv",
        "@a.csv"},
       "sheet Sheet1 frozen=A2\n"
       "[\"来源文件\", \"位置\", \"命中关键字\", \"姓名\", \"身份证号\", \"电话\"] ssssss bbbbbb\n"
       "[\"a.csv\", \"2\", \"张三\", \"张三\", \"510107199001011234\", \"0571-8888\"] ssssss "
       "------\n"
       "[\"a.csv\", \"2\", \"张三\", \"张三\", \"510107199001011234\", \"0571-8888\"] ssssss "
       "------\n"},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command.append(arg).append(" ");
    SCOPED_TRACE(command);
    const CliResult result = runner_.Run(runner_.Resolve(c.args), {"LUMVEX_ENCODING=GBK"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(DumpWorkbook(runner_.Path("r.xlsx")), c.dump);
  }
}

// Without .xlsx, -o FILE holds what standard output gets, byte for byte, in every encoding.
TEST_F(WorkbookResultCliTest, AnyOtherFileGetsStandardOutputsBytes) {
  const std::vector<std::vector<std::string>> searches = {
      {"张三", "@a.csv", "@b.tsv", "@gbk.csv"},
      {"--output-encoding", "utf-8-bom", "张三", "@a.csv", "@gbk.csv"},
      {"--output-encoding", "legacy", "-e", "李", "-e", "张三", "@a.csv", "@gbk.csv"},
  };
  for (const std::vector<std::string>& search : searches) {
    SCOPED_TRACE(search[0]);
    const CliResult direct = runner_.Run(runner_.Resolve(search), {"LUMVEX_ENCODING=GBK"});
    std::vector<std::string> args = {"-o", "@r.csv"};
    args.insert(args.end(), search.begin(), search.end());
    const CliResult toFile = runner_.Run(runner_.Resolve(args), {"LUMVEX_ENCODING=GBK"});
    EXPECT_EQ(toFile.exitStatus, direct.exitStatus);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, direct.err);
    EXPECT_FALSE(direct.out.empty());
    EXPECT_EQ(TempFolder::ReadFile(runner_.Path("r.csv")), direct.out);
  }
}

// Written, the -o FILE would be emptied before it is read: refused, whatever name it goes by,
// with nothing searched or written; so is one that is the --unmatched file.
TEST_F(WorkbookResultCliTest, AnOutputThatIsAnInputIsRefused) {
  runner_.MakeFolder("rec");
  runner_.WriteFile("rec/old.xlsx", "PK\x03\x04 an earlier result");
  ASSERT_EQ(::symlink(runner_.Path("a.csv").c_str(), runner_.Path("link.csv").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string named;  // keeps its bytes
    std::string err;
  };
  const std::string isInput = ": input file is also the -o file; nothing was searched or written\n";
  const Case cases[] = {
      {{"-o", "@a.csv", "张三", "@c.txt", "@a.csv"},
       "a.csv",
       kPrefix + runner_.Path("a.csv") + isInput},
      {{"-o", "@link.csv", "张三", "@a.csv"}, "a.csv", kPrefix + runner_.Path("a.csv") + isInput},
      {{"-o", "@rec/old.xlsx", "张三", "@rec"},
       "rec/old.xlsx",
       kPrefix + runner_.Path("rec") + "/old.xlsx" + isInput},
      {{"-o", "@c.txt", "--unmatched", "@c.txt", "-e", "张三", "-e", "zz", "@a.csv"},
       "c.txt",
       kPrefix + runner_.Path("c.txt") +
           ": the -o file is also the --unmatched file; nothing was searched or written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const std::string before = TempFolder::ReadFile(runner_.Path(c.named));
    const CliResult result = runner_.Run(runner_.Resolve(c.args), {"LUMVEX_ENCODING=GBK"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(TempFolder::ReadFile(runner_.Path(c.named)), before);
  }
}

// A workbook of nothing is no file (an earlier one of that name included); the status says so.
TEST_F(WorkbookResultCliTest, ASearchThatFindsNothingLeavesNoWorkbook) {
  runner_.WriteFile("r.xlsx", "an earlier result");
  const CliResult result = runner_.Run(runner_.Resolve({"-o", "@r.xlsx", "nowhere", "@a.csv"}));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(std::filesystem::exists(runner_.Path("r.xlsx")));
}

}  // namespace
}  // namespace lumvex::test
