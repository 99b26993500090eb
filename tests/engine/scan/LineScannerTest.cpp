// The scanner's line rules and matching, at buffer sizes from the smallest to the default, with
// and without the byte prefilter; short reads; stopping.

#include "engine/scan/LineScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/IoError.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/support/Repeat.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

using test::LineCollector;
using test::MemoryFile;
using Lines = std::vector<std::string>;

Lines Scan(const std::string& bytes, const std::u16string& keyword, std::size_t bufferSize,
           bool prefilter) {
  ScanOptions options;
  options.bufferSize = bufferSize;
  options.prefilter = prefilter;
  return test::ScanLines(bytes, keyword, test::GbkPage(), options);
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::u16string keyword;
  Lines expected;
};

const std::string kLong = std::string(40, 'x') + "KEY" + std::string(45, 'y');
const std::string kLongZhong = test::Repeat("中", 40);  // 120 bytes of UTF-8
const std::string kGbkZhangSan = "\xD5\xC5\xC8\xFD";    // 张三
const std::string kGbkFakeA = "\x81\x41";               // 丄: its trail byte is 'A'

const std::vector<LineCase> kLineCases = {
    {"CrLf", "abc\r\ndef\r\n", u"def", {"def"}},
    {"CrLfFirstLine", "abc\r\ndef\r\n", u"c", {"abc"}},
    {"LfOnly", "abc\ndef\nxdefx\n", u"def", {"def", "xdefx"}},
    {"CrOnlyKeepsFirstByte", "abc\rdef\rghi", u"d", {"def"}},
    {"Mixed", "a1\r\na2\na3\ra4\n\ra5", u"a", {"a1", "a2", "a3", "a4", "a5"}},
    {"EmptyLinesSteppedOver", "\r\n\r\n\n\rx1\r\n\r\n\n\nx2\r\n", u"x", {"x1", "x2"}},
    {"NulBecomesSpace", std::string("ab\0cd\r\nzz\0\0\r\n", 13), u"b c", {"ab cd"}},
    {"NulInLineHandedOver", std::string("a\0KEY\0\r\n", 8), u"KEY", {"a KEY "}},
    {"NoFinalLineEnd", "abc\r\nlast", u"last", {"last"}},
    {"CaseSensitive", "Keyword\r\nkeyword\r\n", u"keyword", {"keyword"}},
    {"LongLineKeywordAcrossPieces", "head\r\n" + kLong + "\r\nKEY\r\n", u"xKEYy", {kLong}},
    {"LongLineWithoutMatch", kLong + "\n" + kLong, u"KEYz", {}},
    // The keyword comes early as UTF-8, but a later byte shows the line is not UTF-8.
    {"LongLineBrokenAfterUtf8Keyword",
     "\xE4\xB8\xAD" + std::string(100, 'z') + "\xFF\r\n",
     u"中",
     {}},
    {"LongLastLine", "KEY\n" + kLong, u"yyy", {kLong}},
    {"GbkKeyword", "id," + kGbkZhangSan + ",1\r\nid,x\r\n", u"张三", {"id," + kGbkZhangSan + ",1"}},
    {"Utf8Keyword", "id,张三,1\nid,x\n", u"张三", {"id,张三,1"}},
    {"GbkTrailByteIsNoLetter",
     "1" + kGbkFakeA + "2\r\n3" + kGbkFakeA + "A\r\n",
     u"A",
     {"3" + kGbkFakeA + "A"}},
    // E4 B8 AD is 中 in UTF-8 but starts 涓 in GBK: a valid UTF-8 line of a UTF-8 file (eight
    // characters beyond ASCII) is never read as GBK; in a file too short to tell it is.
    {"Utf8LineNotReadAsGbk", test::Repeat("中", 8) + "\r\n", u"涓", {}},
    {"ShortUtf8LineReadBothWays", "\xE4\xB8\xAD\r\n", u"涓", {"\xE4\xB8\xAD"}},
    {"LongUtf8LineNotReadAsGbk", kLongZhong + "\r\n", u"涓", {}},
    {"LongUtf8Line", "x\n" + kLongZhong, u"中中", {kLongZhong}},
    // The same bytes plus one that is not UTF-8: the line is GBK, so 中 is not in it.
    {"BrokenUtf8ReadAsGbk", "\xE4\xB8\xAD\xFF\r\n", u"中", {}},
    {"BrokenUtf8HoldsGbkKeyword", "\xE4\xB8\xAD\xFF\r\n", u"涓", {"\xE4\xB8\xAD\xFF"}},
    {"UndecodableBytesAreReplacementChar",
     "a\xFF"
     "b\r\nab\r\nx\xEF\xBF\xBDy\r\n",
     u"\uFFFD",
     {"a\xFF"
      "b",
      "x\xEF\xBF\xBDy"}},
    {"KeywordGbkLacks", "x\xF0\x9F\x98\x80y\r\nxy\r\n", u"😀", {"x\xF0\x9F\x98\x80y"}},
    // A lone surrogate is half of a pair in the decoded UTF-16 text.
    {"LoneSurrogateKeyword",
     "x\xF0\x9F\x98\x80y\r\nxy\r\n",
     std::u16string(1, u'\xD83D'),
     {"x\xF0\x9F\x98\x80y"}},
};

class LineRules : public testing::TestWithParam<std::size_t> {};

TEST_P(LineRules, EachCaseWithAndWithoutPrefilter) {
  for (const LineCase& c : kLineCases) {
    for (const bool prefilter : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (prefilter ? " prefilter" : " no prefilter"));
      EXPECT_EQ(Scan(c.bytes, c.keyword, GetParam(), prefilter), c.expected);
    }
  }
}

// 1 and 7 are below the smallest buffer the scanner uses (16), so they run at that size.
INSTANTIATE_TEST_SUITE_P(BufferSizes, LineRules, testing::Values(1, 7, 16, 17, 23, 256 * 1024));

TEST(LineScanner, CrLfSplitAcrossReadsIsOneLineEnd) {
  // With 16-byte reads the CR is the 16th byte and its LF the first of the next read.
  const std::string bytes = "0123456789abcd\r\r\nKEY\r\nKEY";
  EXPECT_EQ(Scan(bytes, u"KEY", 16, true), (Lines{"KEY", "KEY"}));
  EXPECT_EQ(Scan(bytes, u"abcd", 16, true), (Lines{"0123456789abcd"}));
}

struct ShortReadCase {
  const char* name;
  std::string bytes;
  std::int64_t size;  // what the directory entry promised
  int shrinkAtRead;   // 0: never
  std::size_t shrinkTo;
  int abandoned;  // lines the sink was told to take back
};

TEST(LineScanner, ShortReadIsReadBeyondEndOfFile) {
  const std::string longLine = "KEY" + std::string(100, 'z');
  const std::string utf16 = test::Utf16File(
      ByteOrder::kLittleEndian, std::u16string(100, u'a') + u"\n" + std::u16string(100, u'b'));
  const std::vector<ShortReadCase> cases = {
      // With a buffer this small, the head that tells a file's form is read on its own, as
      // read 2.
      {"SmallerThanPromised", "abc\r\n", 10, 0, 0, 0},
      {"ShrinksMidScan", std::string(100, 'a') + "\n" + std::string(100, 'b'), 201, 4, 50, 0},
      // The long matching line is read a second time to copy it; by then the file is shorter.
      {"ShrinksBeforeCopy", longLine + "\n", 104, 9, 20, 1},
      // The first two pieces are copied, then the file ends: the line is taken back.
      {"ShrinksDuringCopy", longLine + "\n", 104, 11, 40, 1},
      // The same in UTF-16 files, which a scanner of their own reads.
      {"Utf16SmallerThanPromised", test::Utf16File(ByteOrder::kBigEndian, u"abc\r\ndefgh\r\n"), 40,
       0, 0, 0},
      {"Utf16ShrinksMidScan", utf16, static_cast<std::int64_t>(utf16.size()), 4, 50, 0},
      {"Utf16ShrinksBeforeCopy",
       test::Utf16File(ByteOrder::kLittleEndian, u"KEY" + std::u16string(100, u'z') + u"\n"), 210,
       16, 20, 1},
  };
  for (const ShortReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanOptions options;
    options.bufferSize = 16;
    LineScanner scanner(u"KEY", test::GbkPage(), options);
    MemoryFile file(c.bytes);
    file.ShrinkAt(c.shrinkAtRead, c.shrinkTo);
    LineCollector sink;
    try {
      scanner.Scan(
          file, c.size, [](std::int64_t) { return true; }, sink);
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), kReadBeyondEndOfFile);
      EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_EQ(sink.abandoned, c.abandoned);
    EXPECT_EQ(sink.Unfinished(), "");
    EXPECT_TRUE(sink.lines.empty());
  }
}

struct ShrunkCase {
  const char* name;
  std::string bytes;
  char delimiter;  // records with it; 0: lines
  std::size_t newSize;
  Lines expected;
};

// A file may hold fewer bytes than its size promised (it shrank after the size was taken, or
// while it was read). The scan then fails with a short read, but only after handing over every
// matching unit that ends before the file's new end, also those of the read that came up short.
// A unit the new end cuts is no whole unit, nor is a record whose quoted field would close past
// it: the bytes at hand would end it early, at a line break inside the field.
TEST(LineScanner, AShrunkFileKeepsEveryWholeUnitBeforeItsNewEnd) {
  const std::string lines = "KEY 1\r\nrow 2\r\nKEY 3\r\nKEY 4\nKEY 5";
  const std::string records = "1,\"KEY\nx\",y\r\n2,KEY\r\n3,\"a\nKEY\"\r\n";
  const std::string longLine = "KEY" + std::string(100, 'z');
  const std::string utf16 = test::Utf16File(ByteOrder::kLittleEndian, u"KEY 1\r\nKEY 2\r\nKEY 3");
  const std::vector<ShrunkCase> cases = {
      {"Empty", lines, 0, 0, {}},
      {"LastLineCut", lines, 0, 19, {"KEY 1"}},
      {"LastLineEndsAtTheCut", lines, 0, 20, {"KEY 1", "KEY 3"}},
      {"LfEnded", lines, 0, 27, {"KEY 1", "KEY 3", "KEY 4"}},
      {"AMatchingPieceIsNoLine", lines, 0, 31, {"KEY 1", "KEY 3", "KEY 4"}},
      {"CutInAQuotedField", records, ',', 8, {}},
      {"RecordsBeforeTheCut", records, ',', 20, {"1,\"KEY\nx\",y", "2,KEY"}},
      {"RecordWithoutItsBreak", records, ',', 29, {"1,\"KEY\nx\",y", "2,KEY"}},
      {"RecordEndsAtTheCut", records, ',', 30, {"1,\"KEY\nx\",y", "2,KEY", "3,\"a\nKEY\""}},
      {"LongLineCut", longLine + "\r\nKEY 2\r\n", 0, 50, {}},
      {"LongLineBeforeTheCut", longLine + "\r\nKEY 2\r\n", 0, 108, {longLine}},
      // The mark, then seven units a line: the second line's CR is bytes 26 and 27.
      {"Utf16UnitCut", utf16, 0, 27, {"KEY 1"}},
      {"Utf16LineEndsAtTheCut", utf16, 0, 28, {"KEY 1", "KEY 2"}},
  };
  for (const ShrunkCase& c : cases) {
    test::ForEachScanSetting(c.name, {16, 17, 23, 64, 256 * 1024}, [&](const ScanOptions& options) {
      LineScanner scanner(u"KEY", test::GbkPage(), options);
      MemoryFile file(c.bytes);
      file.ShrinkAt(1, c.newSize);
      LineCollector sink;
      try {
        scanner.Scan(
            file, static_cast<std::int64_t>(c.bytes.size()), [](std::int64_t) { return true; },
            sink, c.delimiter);
        ADD_FAILURE() << "no error";
      } catch (const IoError& e) {
        EXPECT_EQ(e.code(), kReadBeyondEndOfFile);
      }
      EXPECT_EQ(sink.lines, c.expected);
      EXPECT_EQ(sink.Unfinished(), "");
    });
  }
}

TEST(LineScanner, StopBeforeFirstRead) {
  LineScanner scanner(u"a", test::GbkPage());
  MemoryFile file("a\r\n");
  LineCollector sink;
  std::vector<std::int64_t> calls;
  const ScanResult result = scanner.Scan(
      file, file.size(),
      [&](std::int64_t scanned) {
        calls.push_back(scanned);
        return false;
      },
      sink);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.matches, 0);
  EXPECT_EQ(file.reads(), 0);
  EXPECT_EQ(calls, std::vector<std::int64_t>{0});
}

TEST(LineScanner, CallbackRunsDuringScanAndStopsItMidFile) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "line KEY " + std::to_string(i) + "\r\n";
  ScanOptions options;
  options.bufferSize = 64;
  options.pumpInterval = std::chrono::milliseconds(0);

  // Never stopped: called before the first read and before every further read, with the bytes
  // scanned so far (but for the read of the head that tells the file's form, which a buffer this
  // small cannot hold).
  {
    LineScanner scanner(u"KEY", test::GbkPage(), options);
    MemoryFile file(bytes);
    LineCollector sink;
    std::vector<std::int64_t> calls;
    const ScanResult result = scanner.Scan(
        file, file.size(),
        [&](std::int64_t scanned) {
          calls.push_back(scanned);
          return true;
        },
        sink);
    EXPECT_EQ(result.matches, 100);
    EXPECT_EQ(static_cast<int>(calls.size()), file.reads() - 1);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
    EXPECT_EQ(calls.front(), 0);
    EXPECT_GT(calls.back(), file.size() - 64);
  }
  // Stopped at the fourth call: no read follows, and the lines handed over count.
  {
    LineScanner scanner(u"KEY", test::GbkPage(), options);
    MemoryFile file(bytes);
    LineCollector sink;
    int calls = 0;
    const ScanResult result = scanner.Scan(
        file, file.size(), [&](std::int64_t) { return ++calls < 4; }, sink);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(file.reads(), 3 + 1);
    EXPECT_GT(result.matches, 0);
    EXPECT_LT(result.matches, 100);
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
  }
}

// A line of gigabytes would take seconds to copy: a stop during the copy takes effect before the
// next read, and the sink is told to take back the pieces it got.
TEST(LineScanner, StopDuringLongLineCopyAbandonsTheLineAtOnce) {
  const std::string line = "KEY" + std::string(300, 'z');
  ScanOptions options;
  options.bufferSize = 64;
  options.pumpInterval = std::chrono::milliseconds(0);
  LineScanner scanner(u"KEY", test::GbkPage(), options);
  MemoryFile file(line + "\nKEY\n" + line);
  LineCollector sink;
  // Calls 1 to 5 precede the reads that find the long line's end (with one more read, of the
  // file's head), calls 6 and 7 the copy's first two pieces: the stop asked at call 7 comes after
  // one piece was copied.
  int calls = 0;
  const ScanResult result = scanner.Scan(
      file, file.size(), [&](std::int64_t) { return ++calls < 7; }, sink);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.matches, 0);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(sink.abandoned, 1);
  EXPECT_EQ(sink.Unfinished(), "");
  EXPECT_EQ(file.reads(), 1 + 5 + 1);  // the head, five to find the line's end, one piece copied
}

TEST(LineScanner, LongMatchingLineArrivesInPieces) {
  const std::string line = std::string(1000, 'a') + std::string("K\0Y", 3) + std::string(999, 'b');
  std::string expected = line;
  expected[1001] = ' ';
  ScanOptions options;
  options.bufferSize = 64;
  LineScanner scanner(u"K Y", test::GbkPage(), options);
  MemoryFile file("x\n" + line + "\r\nK Y");
  LineCollector sink;
  const ScanResult result = scanner.Scan(
      file, file.size(), [](std::int64_t) { return true; }, sink);
  EXPECT_EQ(result.matches, 2);
  EXPECT_EQ(sink.lines, (Lines{expected, "K Y"}));
}

}  // namespace
}  // namespace lumvex
