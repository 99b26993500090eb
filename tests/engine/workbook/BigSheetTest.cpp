// A sheet of a million rows, made at test time: read as it is inflated (the first record comes
// after a small part of the file has been read), every row in order and as written.

#include <gtest/gtest.h>

#include "engine/workbook/WorkbookReader.h"
#include "tests/engine/workbook/MemoryFile.h"
#include "tests/engine/workbook/TestZip.h"

namespace lumvex {
namespace {

constexpr int kRows = 1'000'000;

// Row n's cells: a shared string, an inline string, a phone number and an amount.
std::string ExpectedText(int n) {
  return "客户" + std::to_string(n % 1000) + ",名" + std::to_string(n) + "," +
         std::to_string(13900000000LL + n) + "," + std::to_string(n % 977) + ".5\r\n";
}

std::string BigSheet() {
  std::string xml = "<worksheet><sheetData>";
  xml.reserve(kRows * 130);
  for (int n = 1; n <= kRows; ++n) {
    const std::string r = std::to_string(n);
    xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(n % 1000) +
           "</v></c><c r=\"B" + r + "\" t=\"inlineStr\"><is><t>名" + r + "</t></is></c><c r=\"C" +
           r + "\"><v>" + std::to_string(13900000000LL + n) + "</v></c><c r=\"D" + r + "\"><v>" +
           std::to_string(n % 977) + ".5</v></c></row>";
  }
  return xml + "</sheetData></worksheet>";
}

std::string Strings() {
  std::string xml = "<sst>";
  for (int i = 0; i < 1000; ++i) xml += "<si><t>客户" + std::to_string(i) + "</t></si>";
  return xml + "</sst>";
}

TEST(BigSheetTest, StreamsAMillionRows) {
  MemoryFile file(test_zip::MakeWorkbook(BigSheet(), Strings()));
  WorkbookReader reader(file, file.size());
  WorkbookRecord record;
  ASSERT_TRUE(reader.Next(record));
  EXPECT_LT(file.delivered(), file.size() / 10) << "the sheet was inflated before its first row";
  int n = 1;
  const std::int64_t firstRead = file.delivered();
  do {
    ASSERT_EQ(record.row, n);
    ASSERT_EQ(record.text, ExpectedText(n));
    ++n;
  } while (reader.Next(record));
  EXPECT_EQ(n, kRows + 1);
  EXPECT_GT(file.delivered(), firstRead + file.size() / 2) << "the sheet was read before its rows";
}

}  // namespace
}  // namespace lumvex
