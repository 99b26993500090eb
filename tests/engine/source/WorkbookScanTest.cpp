// A workbook's rows scanned as the units of a file: each found row is handed over as UTF-8, its
// keywords marked for the list of those found nowhere, the progress told in the workbook's bytes
// read, and a stop taking effect between two rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/scan/ScanFile.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;

std::string Workbook(const std::string& name) {
  return TempFolder::ReadFile(LUMVEX_WORKBOOK_DATA "/" + name);
}

const std::string kHeader = "姓名,电话,金额,日期,时间,已付,备注";
const std::string kZhang =
    "张三,13900001111,1234.5,2024-03-05,2024-03-05 14:30:15,TRUE,\"北京,朝阳\"";

TEST(WorkbookScan, RowsAreFoundAsUtf8UnitsWithTheirKeywords) {
  SearchQuery query;
  query.AddLines(u"张三\n电话\n无此人");
  LineScanner scanner(query, test::GbkPage());
  const std::string bytes = Workbook("xlsxwriter.xlsx");
  test::MemoryFile file(bytes);
  test::LineCollector sink;
  FoundKeywords found(query.Size());
  std::vector<std::int64_t> progress;
  const ScanResult result = ScanFile(
      scanner, "/in/客户.XLSX", file, file.size(),
      [&](std::int64_t done) {
        progress.push_back(done);
        return true;
      },
      sink, &found);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.matches, 2);
  EXPECT_EQ(sink.lines, (Lines{kHeader, kZhang}));
  EXPECT_EQ(sink.encodings, (std::vector<LineEncoding>{LineEncoding::kUtf8, LineEncoding::kUtf8}));
  EXPECT_TRUE(found.Has(0));
  EXPECT_TRUE(found.Has(1));
  EXPECT_FALSE(found.Has(2));
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(result.next, 0);
  EXPECT_LE(result.next, file.size());
}

// Asked before every row, a stop after N answers leaves exactly the rows found before it.
TEST(WorkbookScan, AStopTakesEffectBetweenRows) {
  ScanOptions options;
  options.pumpInterval = std::chrono::milliseconds(0);
  LineScanner scanner(u",", test::GbkPage(), options);
  const std::string bytes = Workbook("xlsxwriter.xlsx");
  struct StopCase {
    int answers;  // keep-going answers before the stop
    Lines lines;
  };
  const std::vector<StopCase> cases = {
      {0, {}},
      {1, {}},  // the first answer comes before any row is read
      {2, {kHeader}},
      {3, {kHeader, kZhang}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.answers);
    test::MemoryFile file(bytes);
    test::LineCollector sink;
    int asked = 0;
    const ScanResult result = ScanFile(
        scanner, "/in/a.xlsx", file, file.size(), [&](std::int64_t) { return asked++ < c.answers; },
        sink);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(sink.lines, c.lines);
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(c.lines.size()));
  }
}

}  // namespace
}  // namespace lumvex
