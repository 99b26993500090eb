// A cell's number as Excel shows it: General, dates and times in both date systems, and which
// number formats are dates.

#include <gtest/gtest.h>

#include "engine/workbook/CellStyles.h"
#include "engine/workbook/ExcelNumber.h"

namespace lumvex {
namespace {

// Runs tables of examples through the code that shows a cell's number. One table pairs a number's
// text and a date kind with the text AppendCellNumber must add; another pairs a format code with
// the kind KindOfCode must find in it, and a list of ids does the same for KindOfBuiltIn. The kind
// joins the two halves: a format yields it, and it decides whether a number is written as a date,
// a time, both or plain.
struct NumberCase {
  // Text and not a double, because the spelling is part of the test: 1.3900001111E10 and
  // 13900001111 must show alike, and abc must come back unchanged.
  const char* written;
  DateKind kind;
  bool date1904;
  const char* shown;
};

class ExcelNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ExcelNumberTest, ShowsTheNumberAsExcelDoes) {
  const NumberCase& c = GetParam();
  // The string starts out filled because the number must be added to what is there; an overwrite
  // would lose the x.
  std::string out = "x";
  AppendCellNumber(c.written, c.kind, c.date1904, out);
  EXPECT_EQ(out, std::string("x") + c.shown) << c.written;
}

constexpr DateKind kNone = DateKind::kNone, kDate = DateKind::kDate, kTime = DateKind::kTime,
                   kBoth = DateKind::kDateTime;

// A day's fraction times 86400 gives its seconds: .60434027778 is 52215, which is 14:30:15. With
// .9999999 the seconds round up to a full day, which must carry into the date, so 45356 shows as 6
// March. The same 5 March 2024 is 45356 in one system and 43894 in the other, 1462 days apart.
INSTANTIATE_TEST_SUITE_P(
    Cells, ExcelNumberTest,
    testing::Values(
        // General: whole numbers in full up to 15 digits, never in scientific form.
        NumberCase{"13900001111", kNone, false, "13900001111"},
        NumberCase{"1.3900001111E10", kNone, false, "13900001111"},
        NumberCase{"999999999999999", kNone, false, "999999999999999"},
        NumberCase{"-42", kNone, false, "-42"}, NumberCase{"0", kNone, false, "0"},
        NumberCase{"-0", kNone, false, "0"},
        // Fractions: at most 15 significant digits, trailing zeros dropped.
        NumberCase{"1234.5", kNone, false, "1234.5"}, NumberCase{"1234.50", kNone, false, "1234.5"},
        NumberCase{"0.30000000000000004", kNone, false, "0.3"},
        NumberCase{"3.14159265358979323846", kNone, false, "3.14159265358979"},
        NumberCase{"123456789012345.6", kNone, false, "123456789012346"},
        NumberCase{"0.0001", kNone, false, "0.0001"}, NumberCase{"-0.25", kNone, false, "-0.25"},
        // Scientific only for the very large and the very small.
        NumberCase{"1E+15", kNone, false, "1E+15"},
        NumberCase{"1234567890123456", kNone, false, "1.23456789012346E+15"},
        NumberCase{"1.5E-007", kNone, false, "1.5E-07"},
        NumberCase{"-2.5e300", kNone, false, "-2.5E+300"},
        // Not a number: kept as written.
        NumberCase{"abc", kNone, false, "abc"},
        // Dates in the 1900 system, with Lotus's 29 February 1900.
        NumberCase{"1", kDate, false, "1900-01-01"}, NumberCase{"59", kDate, false, "1900-02-28"},
        NumberCase{"60", kDate, false, "1900-02-29"}, NumberCase{"61", kDate, false, "1900-03-01"},
        NumberCase{"45356", kDate, false, "2024-03-05"},
        NumberCase{"2958465", kDate, false, "9999-12-31"},
        NumberCase{"45356.60434027778", kBoth, false, "2024-03-05 14:30:15"},
        NumberCase{"45356.9999999", kBoth, false, "2024-03-06 00:00:00"},
        NumberCase{"0.3369097222222222", kTime, false, "08:05:09"},
        NumberCase{"1.5", kTime, false, "12:00:00"},
        // The 1904 system counts from 1904-01-01.
        NumberCase{"0", kDate, true, "1904-01-01"}, NumberCase{"43894", kDate, true, "2024-03-05"},
        // Out of the calendar: shown as the number it is.
        NumberCase{"-1", kDate, false, "-1"}, NumberCase{"2958466", kDate, false, "2958466"}));

struct CodeCase {
  const char* code;
  DateKind kind;
};

class NumberFormatKindTest : public testing::TestWithParam<CodeCase> {};

TEST_P(NumberFormatKindTest, TellsDatesAndTimesFromOtherFormats) {
  EXPECT_EQ(CellStyles::KindOfCode(GetParam().code), GetParam().kind) << GetParam().code;
}

// Letters count only outside quotes, backslash escapes and colours: the d of "days", of 0\d and of
// [Red] makes no date. The elapsed hours [h] do count, brackets or not. An m takes its meaning
// from its neighbours: the month in m/d, minutes in mm:ss.
INSTANTIATE_TEST_SUITE_P(
    Codes, NumberFormatKindTest,
    testing::Values(CodeCase{"yyyy-mm-dd", kDate}, CodeCase{"YYYY\\-MM\\-DD", kDate},
                    CodeCase{"yyyy\"年\"m\"月\"d\"日\"", kDate}, CodeCase{"m/d", kDate},
                    CodeCase{"[$-F800]dddd, mmmm dd, yyyy", kDate},
                    CodeCase{"yyyy-mm-dd hh:mm:ss", kBoth}, CodeCase{"h:mm AM/PM", kTime},
                    CodeCase{"mm:ss", kTime}, CodeCase{"[h]:mm:ss", kTime},
                    CodeCase{"General", kNone}, CodeCase{"0.00E+00", kNone},
                    CodeCase{"#,##0.00_);[Red](#,##0.00)", kNone}, CodeCase{"\"days\" 0", kNone},
                    CodeCase{"0\\d", kNone}, CodeCase{"\"TRUE\";\"TRUE\";\"FALSE\"", kNone},
                    CodeCase{"@", kNone}));

// These formats are known by id alone, with no code to examine. Many ids sit at a change of kind,
// such as 13 and 14, 17 and 18, 21 and 22, 31 and 32, or 44 and 45.
TEST(BuiltInFormatTest, KnowsTheBuiltInDateAndTimeFormats) {
  struct {
    std::uint32_t id;
    DateKind kind;
  } cases[] = {{0, kNone},  {2, kNone},  {13, kNone}, {14, kDate}, {17, kDate}, {18, kTime},
               {21, kTime}, {22, kBoth}, {31, kDate}, {32, kTime}, {44, kNone}, {45, kTime},
               {47, kTime}, {49, kNone}, {57, kDate}, {58, kDate}};
  for (const auto& c : cases) EXPECT_EQ(CellStyles::KindOfBuiltIn(c.id), c.kind) << c.id;
}

}  // namespace
}  // namespace lumvex
