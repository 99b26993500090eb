// Whole-cell searches: a keyword matches only a cell that is the keyword itself, unquoted and
// trimmed of spaces and tabs, or in a file of lines the whole line. Exact bytes of records with
// quoted cells, "" inside them, spaces, tabs and NULs around the keyword, keywords that are part of
// a cell or span two, lists (and the keywords they found), letter case, GBK and UTF-8 readings and
// UTF-16 files; at buffer sizes from the smallest to the default (records longer than the buffer
// included), with and without the search for candidates, and against a plain reference on several
// workers.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;
using Numbers = std::vector<std::uint32_t>;

SearchQuery WholeCells(std::vector<std::u16string> keywords, bool ignoreCase = false) {
  SearchQuery query;
  query.keywords = std::move(keywords);
  query.ignoreCase = ignoreCase;
  query.wholeCell = true;
  return query;
}

struct Scanned {
  Lines lines;
  std::vector<LineEncoding> encodings;
  Numbers found;
};

Scanned Scan(const std::string& bytes, const SearchQuery& query, char delimiter,
             const ScanOptions& options) {
  LineScanner scanner(query, test::GbkPage(), options);
  test::MemoryFile file(bytes);
  test::LineCollector sink;
  FoundKeywords found(query.Size());
  const ScanResult result = scanner.Scan(
      file, file.size(), [](std::int64_t) { return true; }, sink, delimiter, &found);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
  return {sink.lines, sink.encodings, test::FoundNumbers(found)};
}

// GBK bytes of the names the cases use.
const std::string kWangWeiGbk = "\xCD\xF5\xCE\xB0";              // 王伟
const std::string kWangWeiDongGbk = "\xCD\xF5\xCE\xB0\xB6\xAB";  // 王伟东

struct CellCase {
  std::string name;
  std::string bytes;
  char delimiter;
  SearchQuery query;
  Lines lines;
  Numbers found;  // the keywords the lines hold as whole cells
};

// Each case at buffer sizes from the smallest (where most records are longer than the buffer)
// to the default, with and without the search for candidates.
void ExpectCells(const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    test::ForEachScanSetting(c.name, {1, 7, 16, 23, 256 * 1024}, [&](const ScanOptions& options) {
      const Scanned scanned = Scan(c.bytes, c.query, c.delimiter, options);
      EXPECT_EQ(scanned.lines, c.lines);
      EXPECT_EQ(scanned.found, c.found);
    });
  }
}

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

TEST(WholeCell, RecordsAndLines) {
  const std::string filler(60, 'a');
  const std::vector<CellCase> cases = {
      {"TheCellItself",
       "1,王伟,a\r\n2,王伟东,b\r\n3,x王伟,c\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"1,王伟,a"},
       {0}},
      {"FirstAndLastCells",
       "王伟,x\r\ny,王伟\r\n王伟\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"王伟,x", "y,王伟", "王伟"},
       {0}},
      {"PartOfACellIsNoMatch", "王伟东,李娜娜\r\n", ',', WholeCells({u"王伟", u"李娜"}), {}, {}},
      {"SpacesTabsAndNulAround",
       std::string("1,  王伟\t ,a\r\n2,\t王伟\0,b\r\n3,王 伟,c\r\n", 35),
       ',',
       WholeCells({u"王伟"}),
       {"1,  王伟\t ,a", "2,\t王伟 ,b"},
       {0}},
      {"QuotedCell",
       "1,\"王伟\",a\r\n2,\" 王伟 \",b\r\n3,\"王伟\"  ,c\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"1,\"王伟\",a", "2,\" 王伟 \",b", "3,\"王伟\"  ,c"},
       {0}},
      // A quote that does not begin the cell is an ordinary character, and stays in its text.
      {"QuoteAfterASpaceIsText",
       "1, \"王伟\",a\r\n2,王伟\",b\r\n",
       ',',
       WholeCells({u"王伟"}),
       {},
       {}},
      {"DoubledQuoteInAQuotedCell",
       "1,\"5\"\"寸\",a\r\n2,5\"\"寸,b\r\n3,\"5\"\"寸\"\"\",c\r\n4,5\"寸,d\r\n",
       ',',
       WholeCells({u"5\"寸"}),
       {"1,\"5\"\"寸\",a", "4,5\"寸,d"},
       {0}},
      {"QuotedCellHoldingADelimiter",
       "\"x,王伟\",a\r\n\"王伟,x\",b\r\n",
       ',',
       WholeCells({u"王伟", u"王伟,x"}),
       {"\"王伟,x\",b"},
       {1}},
      {"KeywordSpanningTwoCells", "王,伟\r\n王伟,伟\r\n", ',', WholeCells({u"王,伟"}), {}, {}},
      // Cells after a quoted field with a line break and a "" in it are found by walking it.
      {"CellAfterQuotedFields",
       "1,\"a\nb\",\"c\"\"d\",王伟东,\"王伟\"\r\n2,\"王伟\nx\",y\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"1,\"a\nb\",\"c\"\"d\",王伟东,\"王伟\""},
       {0}},
      {"TabSeparated",
       "1\t王伟\t2\r\n3\t 王伟 \t4\r\n5\t王伟 东\r\n",
       '\t',
       WholeCells({u"王伟"}),
       {"1\t王伟\t2", "3\t 王伟 \t4"},
       {0}},
      {"CommaIsNoTabDelimiter", "1,王伟\t2\r\n", '\t', WholeCells({u"王伟"}), {}, {}},
      // A line is one cell, its quotes and commas text.
      {"LinesAreOneCell",
       "  王伟\t\r\n王伟东\r\n1,王伟\r\n\"王伟\"\r\n",
       0,
       WholeCells({u"王伟"}),
       {"  王伟\t"},
       {0}},
      {"ListEachKeywordAgainstEachCell",
       "王伟东,李娜\r\n李娜娜,王伟东\r\n张三丰,\"张三\"\r\n",
       ',',
       WholeCells({u"王伟", u"李娜", u"张三"}),
       {"王伟东,李娜", "张三丰,\"张三\""},
       {1, 2}},
      {"IgnoreCase",
       "1,dd2024,a\r\n2, DD2024 ,b\r\n3,DD20245,c\r\n4,\"Dd2024\"\r\n",
       ',',
       WholeCells({u"dd2024"}, true),
       {"1,dd2024,a", "2, DD2024 ,b", "4,\"Dd2024\""},
       {0}},
      {"CaseKeptWithoutI",
       "1,dd2024,a\r\n2,DD2024,b\r\n",
       ',',
       WholeCells({u"dd2024"}),
       {"1,dd2024,a"},
       {0}},
      {"GbkReading",
       "1," + kWangWeiGbk + ",a\r\n2," + kWangWeiDongGbk + ",b\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"1," + kWangWeiGbk + ",a"},
       {0}},
      {"Utf8LineOfAGbkFile",
       "1," + kWangWeiDongGbk + "\r\n2,王伟,b\r\n3,王伟东\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"2,王伟,b"},
       {0}},
      // U+FFFD stands for any byte the code page cannot decode: such a keyword is looked for in
      // the decoded text, and confirmed there.
      {"KeywordFoundByDecoding",
       "1,a\xFF,x\r\n2,a\xFF"
       "b,y\r\n3, a\xFF\r\n",
       ',',
       WholeCells({u"a\uFFFD"}),
       {"1,a\xFF,x", "3, a\xFF"},
       {0}},
      // Longer than the small buffers: the record is cut into cells as its text comes.
      {"LongRecordTrimmed",
       std::string("1,") + Spaces(50) + "王伟" + Spaces(50) + ",x\r\n2,王伟东" + filler + "\r\n",
       ',',
       WholeCells({u"王伟"}),
       {std::string("1,") + Spaces(50) + "王伟" + Spaces(50) + ",x"},
       {0}},
      {"LongRecordWithAQuotedField",
       "\"" + filler + "\"\"" + filler + "\",王伟\r\n\"" + filler + ",王伟\"\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"\"" + filler + "\"\"" + filler + "\",王伟"},
       {0}},
      {"LongCellHoldingTheKeyword",
       "1,王伟" + filler + "\r\n" + filler + "王伟\r\n",
       ',',
       WholeCells({u"王伟"}),
       {},
       {}},
      {"LongLine",
       Spaces(40) + "王伟" + Spaces(40) + "\r\n" + filler + "王伟\r\n",
       0,
       WholeCells({u"王伟"}),
       {Spaces(40) + "王伟" + Spaces(40)},
       {0}},
  };
  ExpectCells(cases);
}

// A quote that never closes opens no field (the record ends at the line break after it): it is
// text of its cell, and the delimiters after it cut cells as any others.
TEST(WholeCell, AQuoteThatNeverClosesIsText) {
  const std::vector<CellCase> cases = {
      {"CellsAfterIt",
       "1,\"abc,王伟\r\n2,x\r\n",
       ',',
       WholeCells({u"王伟"}),
       {"1,\"abc,王伟"},
       {0}},
      {"ItsOwnCell", "1,\"王伟\r\n2,x\r\n", ',', WholeCells({u"\"王伟"}), {"1,\"王伟"}, {0}},
      // Any later quote would close it, but for doubled ones: those are text too.
      {"NoFieldOpensAfterIt",
       "1,\"abc,\"\"王伟\"\"\r\n",
       ',',
       WholeCells({u"\"\"王伟\"\"", u"\"abc"}),
       {"1,\"abc,\"\"王伟\"\""},
       {0, 1}},
      {"AClosedFieldHoldsNoCells", "\"x,王伟,y\",z,\"abc\r\n", ',', WholeCells({u"王伟"}), {}, {}},
      {"AfterAClosedOne",
       "\"a,b\",\"c,王伟\r\n",
       ',',
       WholeCells({u"王伟", u"a,b"}),
       {"\"a,b\",\"c,王伟"},
       {0, 1}},
  };
  ExpectCells(cases);
}

// The reading a matching record is written from is the one whose cell was the keyword.
TEST(WholeCell, TheReadingThatHeldTheCell) {
  struct ReadingCase {
    const char* name;
    std::string bytes;
    std::vector<LineEncoding> encodings;
  };
  // 王伟 in UTF-8 is E7 8E 8B E4 BC 9F; its GBK reading is other text.
  const std::vector<ReadingCase> cases = {
      {"Gbk", "1," + kWangWeiGbk + "\r\n", {LineEncoding::kLegacy}},
      {"Utf8", "1,王伟\r\n", {LineEncoding::kUtf8}},
      {"Utf8File",
       "\xEF\xBB\xBF"
       "1,王伟\r\n2," +
           kWangWeiGbk + "\r\n",
       {LineEncoding::kUtf8, LineEncoding::kLegacy}},
  };
  for (const ReadingCase& c : cases) {
    for (const std::size_t bufferSize : {7, 256 * 1024}) {
      ScanOptions options;
      options.bufferSize = bufferSize;
      EXPECT_EQ(Scan(c.bytes, WholeCells({u"王伟"}), ',', options).encodings, c.encodings)
          << c.name << " buffer " << bufferSize;
    }
  }
}

TEST(WholeCell, Utf16Files) {
  struct Utf16Case {
    const char* name;
    std::u16string text;
    char delimiter;
    SearchQuery query;
    Lines lines;
    Numbers found;
  };
  const std::vector<Utf16Case> cases = {
      {"Cells",
       u"1,王伟,a\r\n2,王伟东,b\r\n3,\" 王伟\"\r\n4,王,伟\r\n",
       ',',
       WholeCells({u"王伟", u"王,伟"}),
       {"1,王伟,a", "3,\" 王伟\""},
       {0}},
      {"DoubledQuote",
       u"1,\"5\"\"寸\"\r\n2,5\"\"寸\r\n",
       ',',
       WholeCells({u"5\"寸"}),
       {"1,\"5\"\"寸\""},
       {0}},
      {"ListAndCase",
       u"李娜\tdd2024\r\n李娜娜\tDD2024\r\n王伟东\r\n",
       '\t',
       WholeCells({u"dd2024", u"李娜", u"王伟"}, true),
       {"李娜\tdd2024", "李娜娜\tDD2024"},
       {0, 1}},
      {"Lines", u" 王伟 \r\n王伟东\r\n", 0, WholeCells({u"王伟"}), {" 王伟 "}, {0}},
      {"LongRecord",
       std::u16string(u"1,") + std::u16string(40, u' ') + u"王伟\r\n2,王伟" +
           std::u16string(40, u'x') + u"\r\n",
       ',',
       WholeCells({u"王伟"}),
       {std::string("1,") + Spaces(40) + "王伟"},
       {0}},
  };
  std::vector<CellCase> files;
  for (const Utf16Case& c : cases) {
    for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
      const bool little = order == ByteOrder::kLittleEndian;
      files.push_back({std::string(c.name) + (little ? " UTF-16LE" : " UTF-16BE"),
                       test::Utf16File(order, c.text), c.delimiter, c.query, c.lines, c.found});
    }
  }
  ExpectCells(files);
}

// The plain reference: records without line breaks in their cells, cut at commas outside quotes,
// a quoted cell's "" read as ", spaces and tabs trimmed; a record matches when a cell is a keyword.
std::vector<std::string> ReferenceCells(const std::string& record) {
  std::vector<std::string> cells(1);
  bool fieldStart = true;
  bool inQuotes = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        cells.back() += c;
      }
      continue;
    }
    if (c == ',') {
      cells.emplace_back();
      fieldStart = true;
      continue;
    }
    if (fieldStart && c == '"') {
      inQuotes = true;
    } else {
      cells.back() += c;
    }
    fieldStart = false;
  }
  for (std::string& cell : cells) {
    const std::size_t begin = cell.find_first_not_of(" \t");
    cell = begin == std::string::npos
               ? ""
               : cell.substr(begin, cell.find_last_not_of(" \t") + 1 - begin);
  }
  return cells;
}

struct Reference {
  Lines lines;
  Numbers found;
};

Reference ReferenceScan(const std::vector<std::string>& files,
                        const std::vector<std::string>& keywords) {
  Reference reference;
  std::vector<bool> found(keywords.size());
  for (const std::string& file : files) {
    std::size_t at = 0;
    while (at < file.size()) {
      const std::size_t end = file.find("\r\n", at);
      const std::string record = file.substr(at, end - at);
      at = end + 2;
      bool any = false;
      for (const std::string& cell : ReferenceCells(record)) {
        for (std::size_t k = 0; k < keywords.size(); ++k) {
          if (cell == keywords[k]) found[k] = any = true;
        }
      }
      if (any) reference.lines.push_back(record);
    }
  }
  for (std::uint32_t k = 0; k < found.size(); ++k) {
    if (found[k]) reference.found.push_back(k);
  }
  return reference;
}

// Random records of cells that are keywords, hold one, or are one quoted, spaced or with a quote
// doubled, searched by several workers in pieces at small buffers.
TEST(WholeCell, SeveralWorkersAgainstAReference) {
  const std::vector<std::string> keywords = {"王伟", "李娜", "5\"寸", "a,b"};
  const std::vector<std::string> cells = {
      "王伟",       "李娜",      "王伟东",      "李娜娜",  " 王伟\t", "\"王伟\"", "\" 李娜 \"",
      "\"x,王伟\"", "5\"寸",     "\"5\"\"寸\"", "5\"\"寸", "\"a,b\"", "a",        "b",
      "x王伟",      "\"王伟\"x", " \"李娜\"",   "",        "\"\"",    "12345"};
  const SearchQuery query = WholeCells({u"王伟", u"李娜", u"5\"寸", u"a,b"});
  std::mt19937 rng(20270104);
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> files(rng() % 3 + 1);
    for (std::string& file : files) {
      for (int record = static_cast<int>(rng() % 30) + 1; record > 0; --record) {
        for (int cell = static_cast<int>(rng() % 5); cell >= 0; --cell) {
          file += cells[rng() % cells.size()];
          if (cell > 0) file += ',';
        }
        file += "\r\n";
      }
    }
    const Reference expected = ReferenceScan(files, keywords);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i) names.push_back(std::to_string(i) + ".csv");
    const test::ScannedFound scanned =
        test::ScanOnRandomWorkers(query, test::GbkPage(), files, names, rng);
    EXPECT_EQ(scanned.lines, expected.lines) << "round " << round;
    EXPECT_EQ(scanned.found, expected.found) << "round " << round;
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace lumvex
