// lumvex-search on Excel workbooks that real producers wrote (tests/engine/workbook/data): a folder
// of a month's files with a CSV, a workbook and an old workbook; a workbook's records under each
// output encoding; a damaged workbook among good files; keyword lists kept in a workbook or a
// CSV with a title row.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/engine/workbook_out/WorkbookReadBack.h"
#include "tests/support/TempFolder.h"

namespace lumvex::test {
namespace {

const std::string kPrefix = "lumvex-search: ";

std::string Workbook(const std::string& name) {
  return TempFolder::ReadFile(LUMVEX_WORKBOOK_DATA "/" + name);
}

// The records of xlsxwriter.xlsx that hold 张三 and 王五, as the search writes them: the cells
// joined as a CSV record, a quoted cell's line break kept, each record ended by CR LF.
const std::string kZhang =
    "张三,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,\"北京,朝阳\"\r\n";
const std::string kWang = "王五,2469,#N/A,,,,\"第一行\r\n第二行\",  前后空格 \r\n";
// The same in GBK.
const std::string kZhangGbk =
    "\xD5\xC5\xC8\xFD,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,"
    "\"\xB1\xB1\xBE\xA9,\xB3\xAF\xD1\xF4\"\r\n";
const std::string kWangGbk =
    "\xCD\xF5\xCE\xE5,2469,#N/A,,,,\"\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0\",  "
    "\xC7\xB0\xBA\xF3\xBF\xD5\xB8\xF1 \r\n";
// 王五,1 in GBK: a line of the month's CSV.
const std::string kWangCsv = "\xCD\xF5\xCE\xE5,1\r\n";

class WorkbookCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_.MakeFolder("一月");
    runner_.WriteFile("一月/a.csv", "\xD0\xD5\xC3\xFB,x\r\n" + kWangCsv);  // 姓名,x
    runner_.WriteFile("一月/b.xlsx", Workbook("xlsxwriter.xlsx"));
    runner_.WriteFile("一月/c.xls", Workbook("compound.xls"));
    runner_.WriteFile("good.csv", "王五,9\r\n");
    runner_.WriteFile("bomb.xlsx", Workbook("bomb.xlsx"));
    runner_.WriteFile("past-xfd.xlsx", Workbook("past-xfd.xlsx"));
    runner_.WriteFile("encrypted.xlsx", Workbook("encrypted.xlsx"));
  }
  CliResult Run(const std::vector<std::string>& args) {
    return runner_.Run(runner_.Resolve(args), {"LUMVEX_ENCODING=GBK"});
  }
  struct OutputCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  void ExpectAll(const std::vector<OutputCase>& cases) {
    for (const OutputCase& c : cases) {
      SCOPED_TRACE(c.name);
      const CliResult r = Run(c.args);
      EXPECT_EQ(r.exitStatus, c.status);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
    }
  }
  CliRunner runner_;
};

TEST_F(WorkbookCliTest, AFolderWithAWorkbookAnOldOneAndACsv) {
  const std::string xls = runner_.Path("一月/c.xls");
  const std::string oldOne = kPrefix + xls +
                             " is an Excel 97-2003 workbook; save it as .xlsx or .csv in Excel and "
                             "search that\n";
  const std::vector<OutputCase> cases = {
      {"the folder, records in the files' order",
       {"-e", "王五", "-e", "张三", "@一月"},
       2,
       kWangCsv + kZhang + kWang,
       oldOne + kMixedNote},
      {"the same on three workers",
       {"-j", "3", "-e", "王五", "-e", "张三", "@一月"},
       2,
       kWangCsv + kZhang + kWang,
       oldOne + kMixedNote},
      {"the workbook named itself", {"王五", "@一月/b.xlsx"}, 0, kWang, ""},
      {"legacy output converts the records",
       {"--output-encoding", "legacy", "-e", "王五", "-e", "张三", "@一月/b.xlsx"},
       0,
       kZhangGbk + kWangGbk,
       kPrefix + "all 2 keywords of the list found lines\n"},
      {"utf-8 output keeps them",
       {"--output-encoding", "utf-8", "王五", "@一月/b.xlsx"},
       0,
       kWang,
       ""},
      {"utf-8-bom output marks them",
       {"--output-encoding", "utf-8-bom", "王五", "@一月/b.xlsx"},
       0,
       "\xEF\xBB\xBF" + kWang,
       ""},
      // The hidden second sheet is searched too.
      {"a hidden sheet", {"只在隐藏表", "@一月/b.xlsx"}, 0, "只在隐藏表,42\r\n", ""},
  };
  ExpectAll(cases);
}

// A damaged workbook is named with its reason among good files, which are searched; a row found
// before the fault stays; a list of keywords found nowhere is not left, since the workbook was
// not read whole.
// A workbook's row is a record of cells like a CSV file's: -x matches a cell, not the row, and a
// workbook result puts each cell in a cell of its own.
TEST_F(WorkbookCliTest, AWorkbooksRowsAreCutIntoTheirCells) {
  ExpectAll({
      {"-x, a cell", {"-x", "张三", "@一月/b.xlsx"}, 0, kZhang, ""},
      {"-x, a quoted cell", {"-x", "北京,朝阳", "@一月/b.xlsx"}, 0, kZhang, ""},
      {"-x, part of a cell", {"-x", "张", "@一月/b.xlsx"}, 1, "", ""},
  });
  if (!OpenpyxlPresent()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh)";
  const CliResult r = Run({"-o", "@r.xlsx", "张三", "@一月/b.xlsx"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(DumpWorkbook(runner_.Path("r.xlsx")),
            "sheet Sheet1 frozen=A2\n[\"张三\", \"13900001111\", \"1234.5\", \"2024-03-05\", "
            "\"2024-03-05 14:30:15\", \"TRUE\", \"北京,朝阳\"] sssssss -------\n");
}

// --with-source places a workbook's row by its sheet and row, --header takes each sheet's first
// row for its header, on one worker and on several; a hidden sheet's header, with no hit below
// it, is not written, and 只在隐藏表 is no hit since it is that header.
TEST_F(WorkbookCliTest, AWorkbooksRowsArePlacedBySheetAndRowUnderTheirSheetsHeader) {
  runner_.WriteFile("b2.xlsx", Workbook("xlsxwriter.xlsx"));
  const std::string header = "来源文件,位置,命中关键字,姓名,电话,金额,日期,时间,已付,备注\r\n";
  const std::string out = header + "b.xlsx,客户!5,王五," + kWang + "b2.xlsx,客户!5,王五," + kWang;
  const std::string err = kPrefix + "1 of the 2 keywords of the list found nothing: 只在隐藏表\n";
  for (const char* workers : {"1", "3"}) {
    ExpectAll({{workers,
                {"-j", workers, "--with-source", "--header", "-e", "王五", "-e", "只在隐藏表",
                 "@一月/b.xlsx", "@b2.xlsx"},
                0,
                out,
                err}});
  }
}

TEST_F(WorkbookCliTest, ADamagedWorkbookIsNamedAndTheOthersSearched) {
  const std::string bomb = runner_.Path("bomb.xlsx");
  const std::string xfd = runner_.Path("past-xfd.xlsx");
  const std::string locked = runner_.Path("encrypted.xlsx");
  const std::string unmatched = runner_.Path("unmatched.txt");
  runner_.WriteFile("unmatched.txt", "earlier run\r\n");
  const CliResult r = Run({"--unmatched", unmatched, "-e", "王五", "-e", "姓名", "-e", "无此人",
                           "@bomb.xlsx", "@good.csv", "@past-xfd.xlsx", "@encrypted.xlsx"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "王五,9\r\n姓名,电话,金额,日期,时间,已付,备注\r\n");
  EXPECT_NE(r.err.find(kPrefix + bomb +
                       ": damaged workbook: a part inflates past the limits (a zip bomb?)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(kPrefix + xfd + ": damaged workbook: a cell lies past column XFD\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(kPrefix + locked + ": a password-protected workbook cannot be searched\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(unmatched));
}

// A list kept in a workbook (its first sheet's first column) or in a CSV (its first field): the
// first row is the column's title, skipped unless --list-header=keep; a .txt has none.
TEST_F(WorkbookCliTest, AListInAWorkbookOrACsvWithATitleRow) {
  runner_.WriteFile("名单.xlsx", Workbook("xlsxwriter.xlsx"));
  // 备注,电话 / 王五,1 in GBK: its first field is a title 王五's record lacks.
  runner_.WriteFile("名单.csv", "\xB1\xB8\xD7\xA2,x\r\n\xCD\xF5\xCE\xE5,1\r\n");
  runner_.WriteFile("名单.txt", "姓名\r\n");
  runner_.WriteFile("old.xls", Workbook("compound.xls"));
  const std::string header = "姓名,电话,金额,日期,时间,已付,备注\r\n";
  const std::string li = "李四,,0.3,1900-02-28,08:05:09,FALSE,\"说\"\"好\"\"\"\r\n";
  const std::vector<OutputCase> cases = {
      {"a workbook's column, its title skipped",
       {"-f", "@名单.xlsx", "@一月/b.xlsx"},
       0,
       kZhang + li + kWang,
       kPrefix + "all 3 keywords of the list found lines\n"},
      {"a workbook's column, its title kept",
       {"--list-header=keep", "-f", "@名单.xlsx", "@一月/b.xlsx"},
       0,
       header + kZhang + li + kWang,
       kPrefix + "all 4 keywords of the list found lines\n"},
      {"a CSV's first field, its title skipped", {"-f", "@名单.csv", "@一月/b.xlsx"}, 0, kWang, ""},
      {"a CSV's first field, its title kept",
       {"--list-header", "keep", "-f", "@名单.csv", "@一月/b.xlsx"},
       0,
       header + kWang,
       kPrefix + "all 2 keywords of the list found lines\n"},
      {"a .txt has no title row", {"-f", "@名单.txt", "@一月/b.xlsx"}, 0, header, ""},
      {"an old workbook is no list",
       {"-f", "@old.xls", "@一月/b.xlsx"},
       2,
       "",
       kPrefix + runner_.Path("old.xls") +
           " is an Excel 97-2003 workbook; save it as .xlsx or .csv in Excel and search that\n"},
  };
  ExpectAll(cases);
}

}  // namespace
}  // namespace lumvex::test
