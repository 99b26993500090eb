// A sheet's rows read from its XML whatever the size of the reader's buffer and wherever a refill
// falls, at every vector level: the plainest tags (taken without the general tag parser) and
// every other way of writing a row or a cell (taken by it) give the same records, and a damaged
// cell is refused for the same reason either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/workbook/RecordText.h"
#include "engine/workbook/SheetReader.h"
#include "engine/workbook/WorkbookError.h"
#include "tests/engine/workbook/SplitSource.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

using test::SplitSource;

// Reads small sheets over and over, moving the split in the input and varying the buffer size and
// vector level, and expects one outcome throughout. ReadRows is the common path: it wraps the rows
// in a worksheet, pulls them through SheetReader, turns their cells into record text and joins
// that into one string to compare. A damaged sheet's WorkbookError passes through it to the test.
// Cells of type s index the four strings here: 0 is 甲, 1 is a,b, 2 is empty and 3 joins two runs
// into 富 文本.
const std::string kStrings =
    "<sst><si><t>甲</t></si><si><t>a,b</t></si><si><t></t></si>"
    "<si><r><rPr><sz val=\"11\"/></rPr><t xml:space=\"preserve\">富 </t></r><r><t>文本</t></r>"
    "</si></sst>";

// The source ends with this call, so the strings returned must not depend on it.
SharedStrings Strings() {
  SplitSource source(kStrings, kStrings.size());
  return SharedStrings(source);
}

// Each row as "number:record" (the record without its CR LF).
std::string ReadRows(const std::string& sheet, std::size_t split, SimdLevel level,
                     std::size_t buffer) {
  // Built on the first call and kept, since the loops below call this function for a great many
  // splits and the table is the same for all of them.
  static const SharedStrings strings = Strings();
  static const CellStyles styles;
  // Declared before the reader, so that it outlives it.
  SplitSource source("<worksheet><sheetData>" + sheet + "</sheetData></worksheet>", split);
  SheetReader reader(source, strings, styles, false, level, buffer);
  std::string rows, record;
  while (reader.NextRow()) {
    // The same string serves row after row, so the call has to replace its content; if it
    // appended, row 2 would also show row 1's text.
    MakeRecordText(reader.Cells(), record);
    // The bar closes a row, so a row missing, doubled or run into the next changes the result.
    rows += std::to_string(reader.RowNumber()) + ":" + record.substr(0, record.size() - 2) + "|";
  }
  return rows;
}

struct SheetCase {
  // Becomes the end of the test's name, so it must be unique in its table and made of letters and
  // digits.
  const char* name;
  std::string sheet;
  // In the form ReadRows gives: row 2 with only B2 filled is "2:,富 文本|", the comma standing for
  // the empty A2.
  std::string rows;
};

class SheetReaderTest : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetReaderTest, ReadsTheSameRowsWhereverARefillFalls) {
  const SheetCase& c = GetParam();
  const std::size_t length = c.sheet.size() + 44;  // with the elements around it
  for (const SimdLevel level : test::Levels()) {
    // Sixteen bytes hold less than a tag such as the 23 bytes of PlainCells' first row, so tags
    // have to survive refills even without a split.
    for (const std::size_t buffer :
         {std::size_t{16}, std::size_t{100}, XmlReader::kDefaultBuffer}) {
      for (std::size_t split = 0; split <= length; ++split) {
        // An ASSERT, so that a broken case stops at its first bad split and does not report
        // hundreds more.
        ASSERT_EQ(ReadRows(c.sheet, split, level, buffer), c.rows)
            << SimdLevels::Name(level) << ", buffer " << buffer << ", split at " << split;
      }
    }
  }
}

// A cell without a reference takes the column after the one before it: 无号 follows H7 and lands in
// I. A row without a number is 1 when it comes first. When a tag repeats r, the first value holds,
// so the row with r 4 and then 9 is row 4. In row 7 the formula's own text is passed over for its
// value, and the CR LF inside a cell comes out as a bare LF, which puts the field in quotes.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetReaderTest,
    testing::Values(
        SheetCase{"PlainCells",
                  "<row r=\"1\" spans=\"1:4\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"0\">"
                  "<v>12.50</v></c><c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>1</v>"
                  "</c></row><row r=\"2\"><c r=\"B2\" t=\"s\"><v>3</v></c></row>",
                  "1:甲,12.5,TRUE,\"a,b\"|2:,富 文本|"},
        // An empty shared string is no cell: the row's record ends before it, a row of
        // nothing else is stepped over.
        SheetCase{"EmptyCells",
                  "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"C3\"><v>5</v></c>"
                  "<c r=\"D3\" t=\"s\"><v>2</v></c><c r=\"E3\" s=\"1\"/><c r=\"F3\"></c></row>"
                  "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c></row><row r=\"5\"/>"
                  "<row r=\"6\" ht=\"15\"><c r=\"B6\"><v/></c><c r=\"C6\" t=\"str\"><v>x</v></c>"
                  "</row>",
                  "3:,,5|6:,,x|"},
        // Every cell here is one the plain reading leaves to the general reader.
        SheetCase{"OtherWaysOfWritingCells",
                  "<row r=\"7\">\n  <c r=\"A7\"><f>3+4</f><v>7</v></c>\n  <c r=\"B7\" "
                  "t=\"str\"><v>a&amp;b</v></c><c r=\"C7\" t=\"str\"><v><![CDATA[x<y]]></v></c>"
                  "<c r = \"D7\"><v> 8 </v ></c ><c r=\"E7\" t='s'><v>1</v></c><x:c r=\"F7\">"
                  "<x:v>9</x:v></x:c><c r=\"G7\" t=\"inlineStr\"><is><t>内联</t></is></c>"
                  "<c r=\"H7\" t=\"str\"><v>l1\r\nl2</v></c><c t=\"str\"><v>无号</v></c>\n</row >",
                  "7:7,a&b,x<y,8,\"a,b\",9,内联,\"l1\nl2\",无号|"},
        // Tags written alike are taken at once by what follows their wanted attributes.
        SheetCase{
            "RowsWrittenAlike",
            "<row r=\"1\" ht=\"15\"><c><v>1</v></c></row><row r=\"2\" ht=\"15\"><c><v>2</v>"
            "</c></row><row r=\"3\" ht=\"15\"/><row r=\"4\" ht=\"15\" r=\"9\"><c><v>4</v></c>"
            "</row><row r=\"5\" ht=\"15\"><c><v>5</v></c></row><row r=\"6\" ht=\"15\" x=\"&amp;\">"
            "<c><v>6</v></c></row><row r=\"7\" ht=\"2\"/><row r=\"8\" ht=\"2\"/><row r=\"9\" "
            "ht=\"2\"><c><v>9</v></c></row>",
            "1:1|2:2|4:4|5:5|6:6|9:9|"},
        SheetCase{"OtherWaysOfWritingRows",
                  "<row><c r=\"A1\"><v>1</v></c></row><x:row r=\"9\"><c><v>2</v></c><c><v>3</v>"
                  "</c></x:row><row r='11' x:a=\"&amp;\"><c r=\"B11\"><v>4</v></c></row>"
                  "<row r=\"12\"><c r=\"A12\"><v>5</v></c></row><!-- 注释 --><row r=\"13\">"
                  "<c r=\"A13\"><v>6</v></c></row>",
                  "1:1|9:2,3|11:,4|12:5|13:6|"}),
    [](const testing::TestParamInfo<SheetCase>& info) { return info.param.name; });

// The shared strings: the plainest <t> and run properties are taken without the general reader.
TEST(SharedStringsTest, ReadsTheSameStringsWhereverARefillFalls) {
  // Covers the rules that alter a string's text: outer spaces go unless xml:space preserves them,
  // runs are joined, and the phonetic ming is left out of 名. Escapes are decoded once only:
  // _x000D_ becomes a CR, while _x005F_ becomes an underscore that must not form a new escape with
  // the x0041_ after it.
  const std::string xml =
      "<sst><si><t>甲</t></si><si><t xml:space=\"preserve\"> 前后 </t></si><si><t> 去空格 </t>"
      "</si><si><r><rPr><sz val=\"11\"/><rFont val=\"宋体\"/></rPr><t>富</t></r><r><t "
      "xml:space=\"preserve\"> 文本</t></r></si><si><t>名</t><rPh sb=\"0\" eb=\"1\"><t>ming</t>"
      "</rPh><phoneticPr fontId=\"1\"/></si><si><t>a_x000D_b_x005F_x0041_</t></si><si><t>&lt;&amp;"
      "</t></si><si><t><![CDATA[c<d]]></t></si><si><r><rPr>\n<b/></rPr><t>换行</t></r></si>"
      "<si><rPr><i/></rPr><t>x</t></si></sst>";
  const std::vector<std::string> expected = {"甲",          " 前后 ", "去空格", "富 文本", "名",
                                             "a\rb_x0041_", "<&",     "c<d",    "换行",    "x"};
  for (std::size_t split = 0; split <= xml.size(); ++split) {
    SplitSource source(xml, split);
    const SharedStrings strings(source);
    std::vector<std::string> got;
    // Order and count matter as much as the text, because cells refer to a string by its index;
    // one dropped or added entry would shift all those after it.
    for (std::size_t i = 0; i < strings.size(); ++i) got.emplace_back(strings.At(i));
    ASSERT_EQ(got, expected) << "split at " << split;
  }
}

struct DamagedCase {
  const char* name;
  std::string sheet;
  // Compared in full, so a sheet refused for some other reason fails the test too.
  std::string message;
};

class DamagedSheetTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSheetTest, RefusesTheSameWhereverARefillFalls) {
  const DamagedCase& c = GetParam();
  for (const SimdLevel level : test::Levels()) {
    for (const std::size_t buffer : {std::size_t{16}, XmlReader::kDefaultBuffer}) {
      for (std::size_t split = 0; split <= c.sheet.size() + 44; ++split) {
        // Only WorkbookError is caught; an exception of another type leaves the test body and is
        // reported as a failure.
        try {
          ReadRows(c.sheet, split, level, buffer);
          // Reached when the sheet was read without complaint; it records the failure and returns
          // from the test.
          FAIL() << "read, " << SimdLevels::Name(level) << ", split at " << split;
        } catch (const WorkbookError& error) {
          ASSERT_EQ(error.what(), c.message)
              << SimdLevels::Name(level) << ", buffer " << buffer << ", split at " << split;
        }
      }
    }
  }
}

// The limits are passed by exactly one: XFD is column 16384 and XFE 16385, the row is 1048577, and
// index 4 follows the last of the four strings, 3. The name nbsp is not among the five entities
// XML predefines, so without a declaration it has no meaning.
INSTANTIATE_TEST_SUITE_P(
    Sheets, DamagedSheetTest,
    testing::Values(
        DamagedCase{"PastXfd", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
                    "damaged workbook: a cell lies past column XFD"},
        DamagedCase{"SharedStringMissing", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4</v></c></row>",
                    "damaged workbook: a cell refers to a shared string that is not there"},
        DamagedCase{"CellsOutOfOrder",
                    "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>",
                    "damaged workbook: a row's cells are out of order"},
        DamagedCase{"RowPastTheLast", "<row r=\"1048577\"><c><v>1</v></c></row>",
                    "damaged workbook: a row lies past row 1048576"},
        DamagedCase{"UndeclaredEntity", "<row r=\"1\"><c t=\"str\"><v>&nbsp;</v></c></row>",
                    "damaged workbook: the XML refers to an undeclared entity"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lumvex
