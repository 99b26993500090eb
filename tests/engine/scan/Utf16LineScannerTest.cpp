// Files with a UTF-16 mark, through LineScanner: the line rules in code units of either byte
// order, the keyword test on the text, matching lines handed over as UTF-8; at buffer sizes from
// the smallest to the default, with and without the keyword search, with reads that deliver a few
// bytes at a time (cutting units in two); stopping, long lines in bounded pieces. Short reads are
// among the byte scanner's cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/LineScanner.h"
#include "engine/text/Utf16.h"
#include "engine/text/Utf8.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using test::LineCollector;
using test::MemoryFile;
using test::Utf16File;
using Lines = std::vector<std::string>;

constexpr ByteOrder kOrders[] = {ByteOrder::kLittleEndian, ByteOrder::kBigEndian};

std::string Utf8Of(std::u16string_view text) {
  const std::optional<std::string> utf8 = Utf8::Encode(text);
  EXPECT_TRUE(utf8.has_value());
  return utf8.value_or("");
}

Lines Utf8Lines(const std::vector<std::u16string>& lines) {
  Lines out;
  for (const std::u16string& line : lines) out.push_back(Utf8Of(line));
  return out;
}

struct ScanSetup {
  std::size_t bufferSize = 256 * 1024;
  bool prefilter = true;
  std::size_t readLimit = 0;
};

Lines Scan(const std::string& bytes, const std::u16string& keyword, const ScanSetup& setup) {
  ScanOptions options;
  options.bufferSize = setup.bufferSize;
  options.prefilter = setup.prefilter;
  return test::ScanLines(bytes, keyword, test::GbkPage(), options, setup.readLimit);
}

struct Utf16Case {
  const char* name;
  std::u16string text;
  std::string tail;  // raw bytes after the text
  std::u16string keyword;
  std::vector<std::u16string> expected;
};

const std::u16string kLong = std::u16string(40, u'x') + u"KEY" + std::u16string(45, u'y');
// Pairs from the second unit on: pieces of an even number of units cut them in two.
const std::u16string kLongPairs = [] {
  std::u16string pairs = u"z";
  for (int i = 0; i < 60; ++i) pairs += u"😀";
  return pairs + u'K';
}();

const std::vector<Utf16Case> kCases = {
    {"CrLf", u"abc\r\ndef\r\n", "", u"def", {u"def"}},
    {"CrLfFirstLine", u"abc\r\ndef\r\n", "", u"c", {u"abc"}},
    {"LfOnly", u"abc\ndef\nxdefx\n", "", u"def", {u"def", u"xdefx"}},
    {"CrOnlyKeepsEveryUnit", u"abc\rdef\rghi", "", u"def", {u"def"}},
    {"Mixed", u"a1\r\na2\na3\ra4\n\ra5", "", u"a", {u"a1", u"a2", u"a3", u"a4", u"a5"}},
    {"EmptyLinesSteppedOver", u"\r\n\r\n\n\rx1\r\n\r\n\n\nx2\r\n", "", u"x", {u"x1", u"x2"}},
    {"NulBecomesSpace", std::u16string(u"ab\0cd\r\nzz\0\0\r\n", 13), "", u"b c", {u"ab cd"}},
    {"NulHandedOverAsSpace", std::u16string(u"a\0KEY\0\r\n", 8), "", u"KEY", {u"a KEY "}},
    {"KeywordWithSpaceFindsBoth",
     std::u16string(u"a b\r\na\0b\r\nab\r\n", 13),
     "",
     u"a b",
     {u"a b", u"a b"}},
    {"NoFinalLineEnd", u"abc\r\nlast", "", u"last", {u"last"}},
    {"CaseSensitive", u"Keyword\r\nkeyword\r\n", "", u"keyword", {u"keyword"}},
    {"ChineseKeyword", u"id,张三,1\r\nid,x\r\n", "", u"张三", {u"id,张三,1"}},
    // U+0D0A and 不 (U+4E0D) hold the bytes of CR and LF, but are no line ends.
    {"LineEndBytesInsideUnits", u"不\x0D0A好\r\n\x0A0D\r\n", "", u"好", {u"不\x0D0A好"}},
    // 愀戀Ā holds the bytes of "ab" at an odd offset in either byte order.
    {"KeywordBytesAtOddOffset", u"愀戀Ā\r\nab\r\n", "", u"ab", {u"ab"}},
    {"SurrogatePairKeyword", u"x😀y\r\nxy\r\n", "", u"😀", {u"x😀y"}},
    {"UnpairedSurrogatesBecomeReplacement",
     u"a\xD800"
     u"b\r\n\xDC00"
     u"c\r\nd\xD83D\r\nok\r\n",
     "",
     u"\uFFFD",
     {u"a\uFFFD"
      u"b",
      u"\uFFFD"
      u"c",
      u"d\uFFFD"}},
    {"UnpairedSurrogatesHandedOverAsReplacement",
     u"a\xDC00"
     u"KEY\xD800\r\n",
     "",
     u"KEY",
     {u"a\uFFFDKEY\uFFFD"}},
    // A lone surrogate as the keyword is half of a pair in the text; a lone one became U+FFFD.
    {"LoneSurrogateKeyword", u"x😀y\r\nx\xD83Dz\r\n", "", std::u16string(1, u'\xD83D'), {u"x😀y"}},
    {"TheMarkIsNoText", u"KEY\r\n", "", u"\uFEFFKEY", {}},
    {"OddTrailingByte", u"ab\r\ncd", "\x41", u"d\uFFFD", {u"cd\uFFFD"}},
    {"OddTrailingByteAfterLineEnd", u"ab\r\n", "\x41", u"\uFFFD", {u"\uFFFD"}},
    {"OddTrailingByteWithoutKeyword", u"ab\r\ncd", "\x41", u"cd", {u"cd\uFFFD"}},
    {"OnlyTheMark", u"", "", u"a", {}},
    {"MarkAndOneByte", u"", "x", u"\uFFFD", {u"\uFFFD"}},
    {"LongLineKeywordAcrossPieces", u"head\r\n" + kLong + u"\r\nKEY\r\n", "", u"xKEYy", {kLong}},
    {"LongLineWithoutMatch", kLong + u"\n" + kLong, "", u"KEYz", {}},
    {"LongLastLine", u"KEY\n" + kLong, "", u"yyy", {kLong}},
    {"LongLineOfPairs", u"a\r\n" + kLongPairs + u"\r\n", "", u"😀K", {kLongPairs}},
    {"LongLineOfPairsWithOddByte",
     u"a\r\n" + kLongPairs,
     "z",
     u"K\uFFFD",
     {kLongPairs + u"\uFFFD"}},
};

class Utf16Lines : public testing::TestWithParam<std::size_t> {};

TEST_P(Utf16Lines, EachCaseInBothOrdersWithAndWithoutSearchAndInSmallReads) {
  for (const Utf16Case& c : kCases) {
    for (const ByteOrder order : kOrders) {
      for (const bool prefilter : {true, false}) {
        for (const std::size_t readLimit : {0, 1, 3}) {
          SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::kLittleEndian ? " LE" : " BE") +
                       (prefilter ? " prefilter" : " no prefilter") + " reads of " +
                       std::to_string(readLimit));
          const ScanSetup setup{GetParam(), prefilter, readLimit};
          EXPECT_EQ(Scan(Utf16File(order, c.text, c.tail), c.keyword, setup),
                    Utf8Lines(c.expected));
        }
      }
    }
  }
}

// 1 and 7 are below the smallest buffer the scanner uses (16), odd sizes are rounded down to
// whole units.
INSTANTIATE_TEST_SUITE_P(BufferSizes, Utf16Lines,
                         testing::Values(1, 7, 16, 17, 18, 22, 23, 256 * 1024));

TEST(Utf16LineScanner, LineEndSplitAcrossReads) {
  // With a 16-byte buffer, the reads after the mark take 8 units: the CR is the 8th unit, its LF
  // the first of the next read. Reads of 1 and 3 bytes also cut the CR and LF units in two.
  const std::u16string text = u"0123456\r\nKEY\r\nKEY";
  for (const ByteOrder order : kOrders) {
    for (const std::size_t readLimit : {0, 1, 3}) {
      SCOPED_TRACE(std::to_string(readLimit));
      EXPECT_EQ(Scan(Utf16File(order, text), u"KEY", {16, true, readLimit}), (Lines{"KEY", "KEY"}));
      EXPECT_EQ(Scan(Utf16File(order, text), u"456", {16, true, readLimit}), (Lines{"0123456"}));
    }
  }
}

// A sink that records the size of every piece it receives.
class PieceRecorder : public LineCollector {
 public:
  void Write(std::string_view bytes) override {
    pieces.push_back(bytes.size());
    LineCollector::Write(bytes);
  }
  std::vector<std::size_t> pieces;
};

TEST(Utf16LineScanner, LongLineWithoutLineEndArrivesInBoundedPieces) {
  // 5000 units in one line, the keyword at its very end: found, then copied in pieces of at most
  // one buffer read (64 bytes, 32 units), as UTF-8 (中 is 3 bytes: 96 bytes a piece at most).
  std::u16string line;
  for (int i = 0; i < 2500; ++i) line += u"中x";
  line += u"KEY";
  for (const ByteOrder order : kOrders) {
    for (const bool prefilter : {true, false}) {
      ScanOptions options;
      options.bufferSize = 64;
      options.prefilter = prefilter;
      LineScanner scanner(u"KEY", test::GbkPage(), options);
      MemoryFile file(Utf16File(order, line));
      PieceRecorder sink;
      const ScanResult result = scanner.Scan(
          file, file.size(), [](std::int64_t) { return true; }, sink);
      EXPECT_EQ(result.matches, 1);
      EXPECT_EQ(sink.lines, Lines{Utf8Of(line)});
      EXPECT_GT(sink.pieces.size(), 100u);
      EXPECT_LE(*std::max_element(sink.pieces.begin(), sink.pieces.end()), 96u);
    }
  }
}

TEST(Utf16LineScanner, CallbackStopsTheScanAlsoWhileALineIsCopied) {
  ScanOptions options;
  options.bufferSize = 64;
  options.pumpInterval = std::chrono::milliseconds(0);
  // Many short lines: the fourth call answers stop. The first read is LineScanner's own (it finds
  // the mark), the second the UTF-16 scan's first; calls 2 and 3 precede reads 3 and 4.
  {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line KEY " + std::u16string(1, u'0' + i % 10) + u"\r\n";
    LineScanner scanner(u"KEY", test::GbkPage(), options);
    MemoryFile file(Utf16File(ByteOrder::kLittleEndian, text));
    LineCollector sink;
    std::vector<std::int64_t> scanned;
    const ScanResult result = scanner.Scan(
        file, file.size(),
        [&](std::int64_t bytes) {
          scanned.push_back(bytes);
          return scanned.size() < 4;
        },
        sink);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(file.reads(), 4);
    EXPECT_GT(result.matches, 0);
    EXPECT_LT(result.matches, 100);
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
    EXPECT_TRUE(std::is_sorted(scanned.begin(), scanned.end()));
    EXPECT_EQ(scanned.front(), 0);
  }
  // A long matching line: a stop asked while it is copied takes effect at once, and the pieces
  // already handed over are taken back.
  {
    const std::u16string line = u"KEY" + std::u16string(300, u'z');
    LineScanner scanner(u"KEY", test::GbkPage(), options);
    MemoryFile file(Utf16File(ByteOrder::kBigEndian, line + u"\nKEY\n" + line));
    LineCollector sink;
    int calls = 0;
    const ScanResult result = scanner.Scan(
        file, file.size(), [&](std::int64_t) { return ++calls < 14; }, sink);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.matches, 0);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(sink.abandoned, 1);
    EXPECT_EQ(sink.Unfinished(), "");
  }
}

}  // namespace
}  // namespace lumvex
