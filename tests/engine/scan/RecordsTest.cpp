// Records of CSV and TSV files: a line break inside a double-quoted field belongs to the record,
// which is tested and handed over whole. Excel's habits first (rows end CR LF, a cell's line break
// is a lone LF, "" stands for a quote), then the rules' edges: quotes that open no field, quotes
// that never close or close too late, quotes at the edge of a read, UTF-16 text; at buffer sizes
// from the smallest to the default, with and without the keyword search, on one worker and on
// several. The same bytes named *.txt are lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/scan/ScanFile.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;

struct RecordCase {
  const char* name;
  std::string bytes;
  char delimiter;
  std::u16string keyword;
  Lines expected;
};

const std::string kExcel = "编号,姓名,备注\r\n1,张三,\"第一行\n第二行\"\r\n2,李四,正常\r\n";

TEST(Records, ExcelRowsWithLineBreaksInCells) {
  const std::vector<RecordCase> cases = {
      {"LfInAQuotedCell", kExcel, ',', u"第二行", {"1,张三,\"第一行\n第二行\""}},
      {"FoundByItsFirstLine", kExcel, ',', u"张三", {"1,张三,\"第一行\n第二行\""}},
      {"NextRowIsItsOwn", kExcel, ',', u"李四", {"2,李四,正常"}},
      {"DoubledQuotes",
       "1,\"他说\"\"好\"\"\n再见\",x\r\n2,y\r\n",
       ',',
       u"再见",
       {"1,\"他说\"\"好\"\"\n再见\",x"}},
      {"DoubledQuotesRightBeforeTheClose", "1,\"a\"\"\"\nKEY\r\n2\r\n", ',', u"KEY", {"KEY"}},
      {"DelimiterInsideQuotes", "1,\"a,b\nc\",d\r\n", ',', u"c", {"1,\"a,b\nc\",d"}},
      {"CrLfInsideQuotes", "1,\"a\r\nb\",KEY\r\n2,x\r\n", ',', u"KEY", {"1,\"a\r\nb\",KEY"}},
      {"QuotedFirstField", "\"a\nb\",KEY\r\nc\r\n", ',', u"KEY", {"\"a\nb\",KEY"}},
      {"EmptyQuotedField", "1,\"\",KEY\nx\n", ',', u"KEY", {"1,\"\",KEY"}},
      // A quote inside a field is an ordinary character.
      {"QuoteInsideAField",
       "1,显示屏 5\"寸,KEY\r\n2,\"x\ny\"\r\n",
       ',',
       u"KEY",
       {"1,显示屏 5\"寸,KEY"}},
      {"QuoteAfterTheField", "1,abc\"\nKEY\"\n", ',', u"KEY", {"KEY\""}},
      // A quote that never closes opens no field: its record ends at the first line break.
      {"UnclosedQuote", "1,\"abc\nKEY\n3,x\n", ',', u"KEY", {"KEY"}},
      {"UnclosedQuoteEndsAtItsFirstBreak", "1,\"abc\nKEY\n3,x\n", ',', u"abc", {"1,\"abc"}},
      // A quote closes at the next lone quote, here the next row's: the rows become one record.
      {"QuoteClosedByALaterRow",
       "1,\"abc\r\n2,\"x\"\r\n3\r\n",
       ',',
       u"abc",
       {"1,\"abc\r\n2,\"x\""}},
      {"LfOnly", "1,\"a\nb\"\n2,KEY\n", ',', u"KEY", {"2,KEY"}},
      {"LfOnlyWhole", "1,\"a\nb\"\n2,KEY\n", ',', u"b", {"1,\"a\nb\""}},
      {"EmptyRecordsSteppedOver",
       "\r\n\r\n1,\"K\nEY\"\r\n\n\n2,K\r\n",
       ',',
       u"K",
       {"1,\"K\nEY\"", "2,K"}},
      {"NulBecomesSpace", std::string("1,\"a\0b\nKEY\"\r\n", 13), ',', u"KEY", {"1,\"a b\nKEY\""}},
      {"NoFinalLineBreak", "1,\"a\nKEY\"", ',', u"KEY", {"1,\"a\nKEY\""}},
      // Tab-separated: a quote opens a field after a tab, not after a comma.
      {"TabSeparated", "1\t\"a\nb\"\tKEY\r\n", '\t', u"KEY", {"1\t\"a\nb\"\tKEY"}},
      {"CommaIsNoTabDelimiter", "1,\"a\nb\"\tKEY\r\n", '\t', u"KEY", {"b\"\tKEY"}},
      {"GbkRecord",
       "1,\"\xD5\xC5\xC8\xFD\n\xC0\xEE\xCB\xC4\",x\r\n",
       ',',
       u"李四",
       {"1,\"\xD5\xC5\xC8\xFD\n\xC0\xEE\xCB\xC4\",x"}},
  };
  for (const RecordCase& c : cases) {
    test::ForEachScanSetting(c.name, {1, 7, 16, 23, 256 * 1024}, [&](const ScanOptions& options) {
      EXPECT_EQ(test::ScanLines(c.bytes, c.keyword, test::GbkPage(), options, 0, c.delimiter),
                c.expected);
    });
  }
}

// Excel holds at most 32,767 characters in a cell: a quote that does not close within 128 KiB of
// itself opens no field, so a stray quote never swallows the rest of the file. The close is
// found past the buffer, however small, by reading ahead.
TEST(Records, AQuoteClosingPastTheLimitOpensNoField) {
  const std::size_t limit = static_cast<std::size_t>(ScanOptions().longestQuotedField);
  for (const std::size_t distance : {limit - 1, limit}) {
    // The quote at offset 2 closes `distance` bytes after itself.
    const std::string tail = std::string(distance - 5, 'b') + "\",KEY";
    const std::string bytes = "1,\"aaa\n" + tail + "\r\n2,x\r\n";
    const Lines expected = distance < limit ? Lines{"1,\"aaa\n" + tail} : Lines{tail};
    test::ForEachScanSetting(
        "distance " + std::to_string(distance), {16, 1000, 256 * 1024},
        [&](const ScanOptions& options) {
          EXPECT_EQ(test::ScanLines(bytes, u"KEY", test::GbkPage(), options, 0, ','), expected);
        });
  }
}

// ASCII text as a file: its bytes, or its UTF-16 units after a little-endian mark.
std::string AsciiFile(const std::string& text, bool utf16) {
  if (!utf16) return text;
  return test::Utf16File(ByteOrder::kLittleEndian, std::u16string(text.begin(), text.end()));
}

// The records of a file cut into pieces of about `pieceSize` bytes, scanned by three workers.
Lines ScanInPieces(const std::string& bytes, std::int64_t pieceSize, std::size_t bufferSize) {
  ParallelOptions options;
  options.workers = 3;
  options.scan.bufferSize = bufferSize;
  options.scan.pumpInterval = std::chrono::milliseconds(0);
  options.pieces.pieceSize = pieceSize;
  options.pieces.splitAt = 1;
  ParallelScan parallel(u"KEY", test::GbkPage(), options);
  test::MemoryFiles source({bytes}, {"q.csv"});
  test::QuietListener listener;
  test::LineCollector sink;
  parallel.Run(source, listener, sink);
  return sink.lines;
}

// A quote after a field's text is an ordinary character; when it is the last unit of a read and
// the next read begins with a quote, that one opens no field either. A record longer than the
// buffer is walked read by read, its first read ending a buffer after the record's start: the
// quote is put on each unit around that edge, at buffer sizes from the smallest to the default.
TEST(Records, AnOrdinaryQuoteEndingAReadOpensNoFieldWithTheNextUnit) {
  for (const bool utf16 : {false, true}) {
    for (const std::size_t bufferSize : {16, 18, 24, 64, 1000, 256 * 1024}) {
      const std::size_t unitsRead = utf16 ? bufferSize / 2 : bufferSize;
      for (int shift = -2; shift <= 2; ++shift) {
        // The first of the two quotes at unit unitsRead - 1 + shift of the record.
        const std::string first = "KEY" + std::string(unitsRead - 5 + shift, 'a') + "x\"\"tail";
        const std::string text = first + "\r\nno key here\r\n2,\"cell\nline 2\",KEY\r\n";
        const Lines expected = {first, "2,\"cell\nline 2\",KEY"};
        SCOPED_TRACE(std::string(utf16 ? "UTF-16" : "bytes") + " buffer " +
                     std::to_string(bufferSize) + " shift " + std::to_string(shift));
        ScanOptions options;
        options.bufferSize = bufferSize;
        for (const bool prefilter : {true, false}) {
          options.prefilter = prefilter;
          EXPECT_EQ(
              test::ScanLines(AsciiFile(text, utf16), u"KEY", test::GbkPage(), options, 0, ','),
              expected)
              << (prefilter ? "prefilter" : "no prefilter");
        }
        // Five times over, in pieces of about one copy each.
        std::string copies;
        Lines expectedInPieces;
        for (int i = 0; i < 5; ++i) {
          copies += text;
          expectedInPieces.insert(expectedInPieces.end(), expected.begin(), expected.end());
        }
        const std::string file = AsciiFile(copies, utf16);
        EXPECT_EQ(ScanInPieces(file, static_cast<std::int64_t>(file.size() / 5), bufferSize),
                  expectedInPieces)
            << "in pieces";
      }
    }
  }
}

TEST(Records, Utf16TabSeparatedRecordsArriveAsUtf8) {
  for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
    const std::string bytes =
        test::Utf16File(order, u"编号\t备注\r\n1\t\"第一行\n第二行\"\t张三\r\n2\t\"x\"\r\n");
    for (const std::size_t bufferSize : {16, 22, 256 * 1024}) {
      ScanOptions options;
      options.bufferSize = bufferSize;
      EXPECT_EQ(test::ScanLines(bytes, u"第二行", test::GbkPage(), options, 0, '\t'),
                Lines{"1\t\"第一行\n第二行\"\t张三"})
          << bufferSize;
    }
  }
}

// The name decides: *.csv and *.tsv in any letter case are records, anything else lines.
TEST(Records, TheSameBytesNamedTxtAreLines) {
  const std::vector<std::pair<std::string, Lines>> cases = {
      {"导出.csv", {"1,张三,\"第一行\n第二行\""}},
      {"导出.CSV", {"1,张三,\"第一行\n第二行\""}},
      {"导出.txt", {"第二行\""}},
      {"导出", {"第二行\""}},
  };
  for (const auto& [name, expected] : cases) {
    LineScanner scanner(u"第二行", test::GbkPage());
    test::MemoryFile file(kExcel);
    test::LineCollector sink;
    ScanFile(
        scanner, name, file, file.size(), [](std::int64_t) { return true; }, sink);
    EXPECT_EQ(sink.lines, expected) << name;
  }
}

}  // namespace
}  // namespace lumvex
