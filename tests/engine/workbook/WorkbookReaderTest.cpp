// Workbooks that openpyxl, XlsxWriter (shared strings, rich text, constant_memory's inline
// strings, the 1904 date system) and LibreOffice wrote, and the same workbook in the zip forms
// other writers use: every non-empty row of every sheet as its record text.

#include <gtest/gtest.h>

#include "engine/workbook/WorkbookKeywords.h"
#include "engine/workbook/WorkbookReader.h"
#include "tests/engine/workbook/MemoryFile.h"
#include "tests/engine/workbook/TestZip.h"
#include "tests/engine/workbook/WorkbookData.h"

namespace lumvex {
namespace {

struct Record {
  std::string sheet;
  std::int64_t row;
  std::string text;
  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* os) {
  *os << r.sheet << "!" << r.row << ": " << r.text;
}

std::vector<Record> ReadAll(InputFile& file, std::int64_t size) {
  WorkbookReader reader(file, size);
  std::vector<Record> records;
  for (WorkbookRecord r; reader.Next(r);)
    records.push_back({std::string(r.sheet), r.row, std::string(r.text)});
  return records;
}

std::vector<Record> ReadAll(const std::string& name) {
  MemoryFile file = MemoryFile::FromPath(WorkbookData(name));
  return ReadAll(file, file.size());
}

const std::string kHeader = "姓名,电话,金额,日期,时间,已付,备注\r\n";
const std::string kRow2 =
    "张三,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,\"北京,朝阳\"\r\n";
const std::string kRow4 = "李四,,0.3,1900-02-28,08:05:09,FALSE,\"说\"\"好\"\"\"\r\n";
const std::string kHidden = "只在隐藏表,42\r\n";

// XlsxWriter's workbook: the formula's cached value, the error, a CR LF kept inside its cell.
const std::vector<Record> kXlsxWriter = {
    {"客户", 1, kHeader},
    {"客户", 2, kRow2},
    {"客户", 4, kRow4},
    {"客户", 5, "王五,2469,#N/A,,,,\"第一行\r\n第二行\",  前后空格 \r\n"},
    {"隐藏", 1, kHidden}};

struct BookCase {
  const char* file;
  std::vector<Record> records;
};

class ProducerWorkbookTest : public testing::TestWithParam<BookCase> {};

TEST_P(ProducerWorkbookTest, ReadsEveryRowOfEverySheetAsExcelShowsIt) {
  EXPECT_EQ(ReadAll(GetParam().file), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    Producers, ProducerWorkbookTest,
    testing::Values(
        // openpyxl writes inline strings and no cached value for a formula.
        BookCase{"openpyxl.xlsx",
                 {{"客户", 1, kHeader},
                  {"客户", 2, kRow2},
                  {"客户", 4, kRow4},
                  {"客户", 5, "王五,,#N/A,,,,\"第一行\n第二行\",  前后空格 \r\n"},
                  {"隐藏", 1, kHidden}}},
        BookCase{"xlsxwriter.xlsx", kXlsxWriter},
        BookCase{"xlsxwriter-constant-memory.xlsx", kXlsxWriter},
        // In the 1904 system XlsxWriter writes 1900-02-28 as a negative serial, which no
        // calendar shows: the number stays.
        BookCase{"xlsxwriter-1904.xlsx",
                 {{"客户", 1, kHeader},
                  {"客户", 2, kRow2},
                  {"客户", 4, "李四,,0.3,-1402,08:05:09,FALSE,\"说\"\"好\"\"\"\r\n"},
                  kXlsxWriter[3],
                  {"隐藏", 1, kHidden}}},
        // LibreOffice from a CSV: rich-text runs around the comma and the quotes, its own
        // boolean format, an empty row it writes as cells without text.
        BookCase{"libreoffice.xlsx",
                 {{"libreoffice", 1, "姓名,电话,金额,日期,已付,备注\r\n"},
                  {"libreoffice", 2, "张三,13900001111,1234.5,2024-03-05,TRUE,\"北京,朝阳\"\r\n"},
                  {"libreoffice", 4, "李四,,0.3,2000-02-29,FALSE,\"说\"\"好\"\"\"\r\n"},
                  {"libreoffice", 5, "王五,-42,1.5E-07,,,\"第一行\n第二行\"\r\n"}}},
        // The XlsxWriter workbook again: every size and offset in zip64 form; sizes after the
        // data (data descriptors); prefixed element names, single quotes, CDATA and character
        // references.
        BookCase{"zip64.xlsx", kXlsxWriter}, BookCase{"data-descriptors.xlsx", kXlsxWriter},
        BookCase{"prefixed.xlsx", kXlsxWriter}),
    [](const testing::TestParamInfo<BookCase>& info) {
      std::string name = info.param.file;
      std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
      return name;
    });

struct SheetCase {
  const char* name;
  std::string sheetXml;
  std::string strings;
  std::vector<Record> records;
};

class SheetRulesTest : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetRulesTest, FollowsTheRulesOfCellsAndRows) {
  MemoryFile file(test_zip::MakeWorkbook(GetParam().sheetXml, GetParam().strings));
  EXPECT_EQ(ReadAll(file, file.size()), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetRulesTest,
    testing::Values(
        // Rows and cells without references follow the ones before them.
        SheetCase{"ImpliedReferences",
                  "<worksheet><sheetData><row><c><v>1</v></c><c><v>2</v></c></row>"
                  "<row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row></sheetData></worksheet>",
                  "",
                  {{"表1", 1, "1,2\r\n"}, {"表1", 2, ",,3,4\r\n"}}},
        // Rows without text are stepped over, hidden or styled; a cell's empty text is no end.
        SheetCase{"EmptyRowsAndCells",
                  "<worksheet><sheetData><row r=\"1\" hidden=\"1\"><c r=\"A1\" s=\"3\"/></row>"
                  "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t></t></is></c>"
                  "<c r=\"C2\" t=\"str\"><f>B2</f><v>x</v></c><c r=\"D2\"/></row>"
                  "<row r=\"9\"/></sheetData></worksheet>",
                  "",
                  {{"表1", 2, ",,x\r\n"}}},
        // White space of <t> goes unless preserved; phonetic guides are left out; the escapes
        // of characters XML cannot hold are undone (_x005F_ keeps the next one literal).
        SheetCase{"StringRules",
                  "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c>"
                  "<c t=\"s\"><v> 1 </v></c><c t=\"s\"><v>2</v></c></row></sheetData></worksheet>",
                  "<sst><si><t>\n  东京  </t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si>"
                  "<si><r><t xml:space=\"preserve\"> a </t></r><r><rPr/><t>b</t></r></si>"
                  "<si><t>tab_x0009_end_x005F_x0041_ \xF0\x9F\x98\x80_xD83D__xDE00_</t></si></sst>",
                  {{"表1", 1, "东京, a b,tab\tend_x0041_ \xF0\x9F\x98\x80\xF0\x9F\x98\x80\r\n"}}},
        // Elements beside the sheet's data hold no rows.
        SheetCase{"OnlySheetData",
                  "<worksheet><sheetPr><row><c><v>7</v></c></row></sheetPr><sheetData>"
                  "<row r=\"4\"><c r=\"B4\" t=\"b\"><v>0</v></c><c r=\"C4\" t=\"e\"><v>#DIV/0!</v>"
                  "</c></row></sheetData><extLst><row><c><v>8</v></c></row></extLst></worksheet>",
                  "",
                  {{"表1", 4, ",FALSE,#DIV/0!\r\n"}}}),
    [](const testing::TestParamInfo<SheetCase>& info) { return info.param.name; });

TEST(WorkbookKeywordsTest, TakesTheFirstSheetsFirstColumn) {
  struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {{"xlsxwriter.xlsx", {"姓名", "张三", "李四", "王五"}},
               {"libreoffice.xlsx", {"姓名", "张三", "李四", "王五"}}};
  for (const auto& c : cases) {
    MemoryFile file = MemoryFile::FromPath(WorkbookData(c.file));
    EXPECT_EQ(ReadWorkbookKeywordLines(file, file.size()), c.lines) << c.file;
  }
  // Rows whose column A is empty give no line.
  MemoryFile file(test_zip::MakeWorkbook(
      "<worksheet><sheetData><row r=\"1\"><c r=\"B1\"><v>1</v></c></row><row r=\"2\">"
      "<c r=\"A2\" t=\"inlineStr\"><is><t>张三,李四</t></is></c></row></sheetData></worksheet>"));
  EXPECT_EQ(ReadWorkbookKeywordLines(file, file.size()), std::vector<std::string>{"张三,李四"});
}

}  // namespace
}  // namespace lumvex
