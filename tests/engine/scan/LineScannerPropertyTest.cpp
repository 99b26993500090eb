// The scanner against a small reference on random files: split on CR and LF, drop empty lines,
// NUL to space; a file is a UTF-8 file when it begins with a UTF-8 mark or iconv takes it (its
// first 64 KiB) as UTF-8 with at least eight characters beyond ASCII; there a line iconv accepts
// as UTF-8 is read as UTF-8, any other in the legacy code page, and elsewhere a line is read in
// the legacy code page and, when iconv accepts it, as UTF-8 too; then look for the keyword's
// UTF-16 code units. Files with a UTF-16 mark: the same in code units after the mark (an odd last
// byte and unpaired surrogates read as U+FFFD), matching lines as UTF-8 by iconv. The parallel
// scan against the scanner on the same files, UTF-16 ones among them, cut into pieces of every
// size.

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/scan/LineScanner.h"
#include "engine/text/CodePage.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/engine/scan/ScanReference.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;

// The units of a text, empty ones left out: lines, or with a delimiter records, cut the plain
// way: a quote at a field's start opens a field when a lone quote closes it within `longest`
// units (bytes of 8-bit text, but the same count of units serves UTF-16 with twice the limit).
template <class Text>
std::vector<Text> ReferenceUnits(const Text& text, char delimiter, std::size_t longest) {
  using Unit = typename Text::value_type;
  const auto isBreak = [](Unit u) { return u == Unit{'\r'} || u == Unit{'\n'}; };
  std::vector<Text> units;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    bool breakOnly = false;
    while (i < text.size() && !isBreak(text[i])) {
      const bool fieldStart = i == start || text[i - 1] == Unit(delimiter);
      if (delimiter == 0 || breakOnly || text[i] != Unit{'"'} || !fieldStart) {
        ++i;
        continue;
      }
      std::size_t k = i + 1;
      while (k < text.size()) {
        if (text[k] != Unit{'"'}) {
          ++k;
        } else if (k + 1 < text.size() && text[k + 1] == Unit{'"'}) {
          k += 2;
        } else {
          break;
        }
      }
      if (k < text.size() && k - i < longest) {
        i = k + 1;
      } else {
        breakOnly = true;
        ++i;
      }
    }
    if (i > start) units.push_back(text.substr(start, i - start));
    ++i;
  }
  return units;
}

Lines Reference(const std::string& bytes, const std::u16string& keyword, const CodePage& legacy,
                char delimiter = 0, std::size_t longest = 0) {
  const bool utf8File = test::ReferenceUtf8File(bytes);
  Lines matches;
  for (std::string unit : ReferenceUnits(bytes, delimiter, longest)) {
    std::replace(unit.begin(), unit.end(), '\0', ' ');
    const std::optional<std::u16string> utf8 = test::ReferenceUtf8(unit);
    const bool inUtf8 = utf8 && utf8->find(keyword) != std::u16string::npos;
    const bool inLegacy = legacy.Decode(unit).find(keyword) != std::u16string::npos;
    if (utf8File ? (utf8 ? inUtf8 : inLegacy) : inLegacy || inUtf8) matches.push_back(unit);
  }
  return matches;
}

struct Keyword {
  std::u16string text;
  std::vector<std::string> pieces;  // byte strings that make matches likely
};

const std::vector<Keyword>& Keywords() {
  static const std::vector<Keyword> keywords = {
      {u"ab", {"ab", "a", "b"}},
      {u"a b", {"a b", "a", std::string("a\0b", 3)}},
      {u"张三", {"\xD5\xC5\xC8\xFD", "张三", "\xD5\xC5", "\xC8\xFD"}},
      {u"A", {"A", "\x81\x41"}},  // 丄 in GBK ends in 'A'
      {u"d丄", {"d\x81\x41", "d", "\x81"}},
      {u"€x", {"\x80x", "€x", "\xE2\x82\xAC"}},
      {u"\uFFFD", {"\xFF", "\xEF\xBF\xBD", "\x81"}},
      {u"😀", {"\xF0\x9F\x98\x80", "\xF0\x9F"}},
  };
  return keywords;
}

// Pieces of the keyword, random units, runs long enough for a line longer than a small buffer and
// common pieces (line ends among them), joined at random.
template <class Text>
Text RandomText(std::mt19937& rng, const std::vector<Text>& keywordPieces,
                const std::vector<Text>& common) {
  using Unit = typename Text::value_type;
  const int pieces = std::uniform_int_distribution<int>(0, 60)(rng);
  Text text;
  for (int i = 0; i < pieces; ++i) {
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
      case 0:
      case 1:
      case 2:
        text += keywordPieces[rng() % keywordPieces.size()];
        break;
      case 3:
        text += static_cast<Unit>(rng());
        break;
      case 4:
        text += Text(std::uniform_int_distribution<int>(10, 80)(rng), Unit{'z'});
        break;
      default:
        text += common[rng() % common.size()];
    }
  }
  return text;
}

// Some files begin as UTF-8 files do: with a mark, or with eight characters beyond ASCII.
std::string RandomFile(std::mt19937& rng, const Keyword& keyword) {
  static const std::vector<std::string> common = {
      "\r", "\n",       "\r\n",         std::string(1, '\0'), "x",
      " ",  "\xB0\xA1", "\xE4\xB8\xAD", "\xED\xA0\x80"};
  static const std::vector<std::string> heads = {"", "", "", "\xEF\xBB\xBF", "中文中文中文中文"};
  return heads[rng() % heads.size()] + RandomText(rng, keyword.pieces, common);
}

// The pieces of CSV and TSV records: quotes alone and doubled at and off a field's start,
// delimiters, every line break.
const std::vector<std::string>& RecordPieces() {
  static const std::vector<std::string> pieces = {"\"",
                                                  "\"\"",
                                                  ",",
                                                  "\t",
                                                  ",\"",
                                                  "\t\"",
                                                  "\"\r\n",
                                                  "\"\n",
                                                  "\r\n",
                                                  "\n",
                                                  "\r",
                                                  "x",
                                                  "\"x\"",
                                                  " ",
                                                  "\xB0\xA1",
                                                  "\xE4\xB8\xAD",
                                                  std::string(1, '\0')};
  return pieces;
}

std::string RandomRecordFile(std::mt19937& rng, const Keyword& keyword) {
  return RandomText(rng, keyword.pieces, RecordPieces());
}

Lines Scan(const std::string& bytes, const std::u16string& keyword, const CodePage& legacy,
           const ScanOptions& options, std::size_t readLimit = 0, char delimiter = 0) {
  return test::ScanLines(bytes, keyword, legacy, options, readLimit, delimiter);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (const unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", c);
    out += digits;
  }
  return out;
}

class ScannerAgainstReference : public testing::TestWithParam<const char*> {};

TEST_P(ScannerAgainstReference, RandomFiles) {
  const CodePage legacy = CodePage::Open(GetParam());
  std::mt19937 rng(20240601);
  for (int round = 0; round < 400; ++round) {
    const Keyword& keyword = Keywords()[rng() % Keywords().size()];
    const std::string bytes = RandomFile(rng, keyword);
    const Lines expected = Reference(bytes, keyword.text, legacy);
    ScanOptions options;
    options.bufferSize =
        round % 5 == 0 ? 256 * 1024 : std::uniform_int_distribution<int>(1, 90)(rng);
    for (const bool prefilter : {true, false}) {
      options.prefilter = prefilter;
      ASSERT_EQ(Scan(bytes, keyword.text, legacy, options), expected)
          << "round " << round << " buffer " << options.bufferSize << " prefilter " << prefilter
          << "\nfile: " << Hex(bytes);
    }
  }
}

// GBK and Big5 are decoded from tables, GB18030 by iconv itself.
INSTANTIATE_TEST_SUITE_P(CodePages, ScannerAgainstReference,
                         testing::Values("GBK", "BIG5", "GB18030", "CP1252"));

// Records with quotes everywhere, and fields that close too late for limits of a few bytes; the
// record ends found with each vector level in turn.
TEST(ScannerAgainstReference, RandomRecordFiles) {
  const CodePage legacy = CodePage::Open("GBK");
  const std::vector<SimdLevel> levels = test::Levels();
  std::mt19937 rng(20261216);
  for (int round = 0; round < 600; ++round) {
    const Keyword& keyword = Keywords()[rng() % Keywords().size()];
    const char delimiter = rng() % 3 == 0 ? '\t' : ',';
    const std::string bytes = RandomRecordFile(rng, keyword);
    ScanOptions options;
    options.simd = levels[static_cast<std::size_t>(round) % levels.size()];
    options.longestQuotedField = round % 4 == 0 ? 128 * 1024 : rng() % 40 + 1;
    const Lines expected = Reference(bytes, keyword.text, legacy, delimiter,
                                     static_cast<std::size_t>(options.longestQuotedField));
    options.bufferSize =
        round % 5 == 0 ? 256 * 1024 : std::uniform_int_distribution<int>(1, 90)(rng);
    const std::size_t readLimit = round % 3 == 0 ? 0 : rng() % 7 + 1;
    for (const bool prefilter : {true, false}) {
      options.prefilter = prefilter;
      ASSERT_EQ(Scan(bytes, keyword.text, legacy, options, readLimit, delimiter), expected)
          << "round " << round << " buffer " << options.bufferSize << " longest field "
          << options.longestQuotedField << " prefilter " << prefilter << " level "
          << SimdLevels::Name(options.simd) << "\nfile: " << Hex(bytes);
    }
  }
}

// ---- UTF-16 files ----

std::string Utf8ByIconv(const std::u16string& text) {
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  std::string out(text.size() * 3, '\0');
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  std::size_t inLeft = text.size() * 2;
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<std::size_t>(-1));
  out.resize(out.size() - toLeft);
  return out;
}

Lines ReferenceUtf16(const std::string& bytes, const std::u16string& keyword, bool bigEndian,
                     char delimiter = 0, std::size_t longest = 0) {
  std::u16string units;
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    if (i + 1 == bytes.size()) {
      units += u'\uFFFD';
      break;
    }
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  Lines matches;
  for (const std::u16string& unit : ReferenceUnits(units, delimiter, (longest + 1) / 2)) {
    const std::u16string text = test::ReferenceText(unit);
    if (text.find(keyword) != std::u16string::npos) matches.push_back(Utf8ByIconv(text));
  }
  return matches;
}

struct Utf16Keyword {
  std::u16string text;
  std::vector<std::u16string> pieces;  // units that make matches likely
};

// With `records`, quotes and delimiters among the units.
std::string RandomUtf16File(std::mt19937& rng, const Utf16Keyword& keyword, bool bigEndian,
                            bool records = false) {
  // Line ends, their bytes inside other units, NUL, both halves of a pair, U+FFFD.
  static const std::vector<std::u16string> common = {
      u"\r",     u"\n",    std::u16string(1, u'\0'), u" ", u"x", u"中", u"\x0D0A", u"不", u"\xD83D",
      u"\xDE00", u"\uFFFD"};
  static const std::vector<std::u16string> recordCommon = {
      u"\"", u"\"\"", u",", u"\t", u",\"", u"\"\r\n", u"\n", u"\r", u"x", u"\x2200", u"中"};
  const std::u16string units = RandomText(rng, keyword.pieces, records ? recordCommon : common);
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  if (rng() % 8 == 0) bytes += static_cast<char>(rng());  // an odd last byte
  return bytes;
}

TEST(ScannerAgainstReference, RandomUtf16Files) {
  const std::vector<Utf16Keyword> keywords = {
      {u"ab", {u"ab", u"a", u"b", u"\x6100\x6200\x0100"}},
      {u"a b", {u"a b", u"a", std::u16string(u"a\0b", 3)}},
      {u"张三", {u"张三", u"张", u"三"}},
      {u"😀", {u"😀", u"\xD83D", u"\xDE00"}},
      {std::u16string(1, u'\xD83D'), {u"😀", u"\xD83D"}},
      {u"\uFFFD", {u"\uFFFD", u"\xD800", u"\xDC00"}},
  };
  const CodePage legacy = CodePage::Open("GBK");
  const std::vector<SimdLevel> levels = test::Levels();
  std::mt19937 rng(20261215);
  for (int round = 0; round < 600; ++round) {
    const Utf16Keyword& keyword = keywords[rng() % keywords.size()];
    const bool bigEndian = rng() % 2 == 0;
    // Every third file is a record file, its quoted fields closing in time or not, its record
    // ends found with each vector level in turn.
    const char delimiter = round % 3 == 0 ? ',' : 0;
    const std::string bytes = RandomUtf16File(rng, keyword, bigEndian, delimiter != 0);
    ScanOptions options;
    options.simd = levels[static_cast<std::size_t>(round / 3) % levels.size()];
    options.longestQuotedField = rng() % 2 == 0 ? 128 * 1024 : rng() % 40 + 1;
    const Lines expected = ReferenceUtf16(bytes, keyword.text, bigEndian, delimiter,
                                          static_cast<std::size_t>(options.longestQuotedField));
    options.bufferSize =
        round % 5 == 0 ? 256 * 1024 : std::uniform_int_distribution<int>(1, 90)(rng);
    const std::size_t readLimit = round % 3 == 0 ? 0 : rng() % 7 + 1;
    for (const bool prefilter : {true, false}) {
      options.prefilter = prefilter;
      ASSERT_EQ(Scan(bytes, keyword.text, legacy, options, readLimit, delimiter), expected)
          << "round " << round << " buffer " << options.bufferSize << " reads of " << readLimit
          << " records " << (delimiter != 0) << " longest field " << options.longestQuotedField
          << " prefilter " << prefilter << " level " << SimdLevels::Name(options.simd)
          << "\nfile: " << Hex(bytes);
    }
  }
}

// Keeps each entry's count as the scan reports it.
class CountRecorder : public ScanListener {
 public:
  std::vector<std::int64_t> counts;
  void EntryStarted(std::size_t) override {}
  void EntryFinished(std::size_t index, std::int64_t matches) override {
    EXPECT_EQ(index, counts.size());
    counts.push_back(matches);
  }
  void EntryFailed(std::size_t, std::int64_t, std::exception_ptr error) override {
    std::rethrow_exception(error);
  }
  bool KeepGoing(std::size_t, std::int64_t) override { return true; }
};

class ParallelAgainstScanner : public testing::TestWithParam<const char*> {};

// Pieces of 1 to 40 bytes cut lines at every place and spread long lines over many pieces;
// piece buffers of a few bytes make pieces wait for the writer and write long lines through.
TEST_P(ParallelAgainstScanner, RandomFilesAtEveryPieceSize) {
  const CodePage legacy = CodePage::Open(GetParam());
  std::mt19937 rng(20261215);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  for (int round = 0; round < 150; ++round) {
    const Keyword& keyword = Keywords()[rng() % Keywords().size()];
    ScanOptions scan;
    scan.bufferSize = static_cast<std::size_t>(between(1, 90));
    scan.prefilter = round % 2 == 0;
    scan.pumpInterval = std::chrono::milliseconds(0);
    scan.longestQuotedField = round % 3 == 0 ? 128 * 1024 : between(1, 40);
    std::vector<std::string> files(static_cast<std::size_t>(between(1, 4)));
    std::vector<std::string> names;
    Lines expected;
    std::vector<std::int64_t> expectedCounts;
    for (std::string& file : files) {
      // Half the files are records, whose pieces may begin inside a quoted field.
      const bool records = rng() % 2 == 0;
      names.push_back("file" + std::to_string(names.size()) + (records ? ".csv" : ".txt"));
      if (rng() % 5 == 0) {
        // Cut into pieces, a UTF-16 file would be read as bytes from a piece's start on.
        file = RandomUtf16File(rng, {keyword.text, {keyword.text}}, rng() % 2 == 0, records);
      } else {
        for (int part = between(1, 6); part > 0; --part) {
          file += records ? RandomRecordFile(rng, keyword) : RandomFile(rng, keyword);
        }
        // Without CR LF, a record file is cut after any line break, often inside a field.
        if (records && rng() % 2 == 0) std::erase(file, '\r');
      }
      const Lines lines = Scan(file, keyword.text, legacy, scan, 0, records ? ',' : 0);
      expected.insert(expected.end(), lines.begin(), lines.end());
      expectedCounts.push_back(static_cast<std::int64_t>(lines.size()));
    }
    ParallelOptions options;
    options.workers = static_cast<unsigned>(between(2, 5));
    options.scan = scan;
    options.pieces.pieceSize = between(1, 40);
    options.pieces.splitAt = between(0, 120);
    options.pieces.inFlight = static_cast<std::size_t>(between(1, 4));
    options.pieces.capacity = static_cast<std::size_t>(between(1, 64));
    options.pieces.flushSize = static_cast<std::size_t>(between(1, 64));
    ParallelScan parallel(keyword.text, legacy, options);
    test::MemoryFiles source(files, names);
    CountRecorder recorder;
    test::LineCollector sink;
    const ParallelResult result = parallel.Run(source, recorder, sink);
    const std::string setting = "round " + std::to_string(round) + " workers " +
                                std::to_string(options.workers) + " piece " +
                                std::to_string(options.pieces.pieceSize) + " split at " +
                                std::to_string(options.pieces.splitAt) + " capacity " +
                                std::to_string(options.pieces.capacity);
    ASSERT_EQ(sink.lines, expected) << setting;
    EXPECT_EQ(recorder.counts, expectedCounts) << setting;
    EXPECT_EQ(result.matches, static_cast<std::int64_t>(expected.size())) << setting;
    EXPECT_FALSE(result.stopped);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, ParallelAgainstScanner, testing::Values("GBK", "GB18030"));

}  // namespace
}  // namespace lumvex
