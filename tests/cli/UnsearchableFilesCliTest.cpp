// lumvex-search given files that are no text (an old workbook, a PDF, a zip), named or in a
// folder: each is named on standard error with the reason and not searched, the others are, the
// status says not everything was searched, and no list of keywords found nowhere is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempFolder.h"

namespace lumvex::test {
namespace {

const std::string kName = "龚翊骞";

// A file that LibreOffice, ImageMagick or zip wrote (tests/engine/source/data/make-fixtures.sh).
std::string Fixture(const std::string& name) {
  return TempFolder::ReadFile(LUMVEX_SOURCE_DATA "/" + name);
}

class UnsearchableFilesCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_.MakeFolder("year");
    runner_.WriteFile("year/1月.csv", "编号,姓名\r\n1," + kName + "\r\n");
    runner_.WriteFile("year/2月.xlsx", Fixture("rows.xlsx"));
    runner_.WriteFile("year/3月.xls", Fixture("rows.xls"));
    runner_.WriteFile("year/通知.pdf", Fixture("rows.pdf"));  // no record file: not taken
    // The zip stores its CSV as it is: its bytes hold the name.
    runner_.WriteFile("rows.zip", Fixture("rows.zip"));
    runner_.WriteFile("list.txt", kName + "\r\n缺一\r\n");
  }
  CliRunner runner_;
};

struct NoTextCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string out;
  std::string err;
};

TEST_F(UnsearchableFilesCliTest, EachIsNamedWithItsReasonAndTheStatusIsTwo) {
  const std::string xlsx = runner_.Path("year/2月.xlsx");
  const std::string xls = runner_.Path("year/3月.xls");
  const std::string zip = runner_.Path("rows.zip");
  // The workbook is read (its text, which LibreOffice took for Latin-1, holds no such name); the
  // old one is not.
  const std::string english =
      kPrefix + xls +
      " is an Excel 97-2003 workbook; save it as .xlsx or .csv in Excel and search that\n";
  const std::string chinese =
      kPrefix + xls + "是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索\n";
  const std::string found = "1," + kName + "\r\n";
  const std::vector<NoTextCase> cases = {
      {"a folder", {kName, "@year"}, {}, found, english},
      {"a folder, three workers", {"-j", "3", kName, "@year"}, {}, found, english},
      {"a folder, in Chinese", {kName, "@year"}, {"LC_ALL=", "LANG=zh_CN.UTF-8"}, found, chinese},
      {"a zip named itself",
       {kName, "@rows.zip"},
       {},
       "",
       kPrefix + zip + " is a zip archive, not text; unpack it and search the files in it\n"},
      // A workbook's cells are Unicode: beside it, auto writes UTF-8 with the mark.
      {"a folder, auto",
       {"--output-encoding", "auto", kName, "@year"},
       {},
       "\xEF\xBB\xBF" + found,
       kPrefix + "note: --output-encoding auto writes UTF-8 with a byte order mark, since " + xlsx +
           " is an Excel workbook\n" + english},
      // A zip that is no workbook gives no lines and does not count.
      {"a zip named itself, auto",
       {"--output-encoding", "auto", kName, "@rows.zip"},
       {},
       "",
       kPrefix + zip + " is a zip archive, not text; unpack it and search the files in it\n"},
  };
  for (const NoTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // GBK, as on a Chinese system: the C locale's CP1252 would add a note about the keyword.
    std::vector<std::string> env = c.env;
    env.push_back("LUMVEX_ENCODING=GBK");
    const CliResult r = runner_.Run(runner_.Resolve(c.args), env);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// A keyword in a workbook not searched would be listed as found nowhere: no list is left.
TEST_F(UnsearchableFilesCliTest, NoUnmatchedFileAfterASearchThatPassedAFileOver) {
  const std::string list = runner_.Path("unmatched.txt");
  runner_.WriteFile("unmatched.txt", "earlier run\r\n");
  const CliResult r =
      runner_.Run(runner_.Resolve({"--unmatched", list, "-f", "@list.txt", "@rows.zip", "@year"}),
                  {"LUMVEX_ENCODING=GBK"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "1," + kName + "\r\n");
  EXPECT_NE(r.err.find("the keywords that found nothing are not written to " + list),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(list));
}

}  // namespace
}  // namespace lumvex::test
