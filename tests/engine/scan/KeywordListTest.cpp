// Keyword lists: a unit matches when it holds any of the keywords, in a reading that counts, and
// is written once however many it holds; the keywords that matching units hold are told, so that
// those that found nothing can be named. Checked against a reference that loops over the keywords
// on each unit's decoded readings, for random lists and files (8-bit text in several code pages,
// UTF-16 text), with and without case, on one scanner and on the parallel scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/scan/LineScanner.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf16.h"
#include "tests/engine/scan/ScanFakes.h"
#include "tests/engine/scan/ScanReference.h"

namespace lumvex {
namespace {

using Lines = std::vector<std::string>;
using Numbers = std::vector<std::uint32_t>;

// The references pass both the keyword and the reading through this, since folding only one side
// would lose matches. With `fold` false the text comes back as it was.
std::u16string Fold(std::u16string text, bool fold) {
  return fold ? SearchQuery::Folded(text) : text;
}

// Serves as the wanted result and as the actual one, so that a scan and a reference can be
// compared member by member.
struct Expected {
  Lines lines;
  Numbers found;  // the keywords the written lines hold, in the query's order
};

// The lines of 8-bit text (no records), each read as the program reads it, tested keyword by
// keyword.
Expected Reference(const std::string& bytes, const SearchQuery& query, const CodePage& legacy) {
  // Decided once on the whole file, before it is cut: the answer settles for each line whether the
  // legacy reading still counts when the line is valid UTF-8.
  const bool utf8File = test::ReferenceUtf8File(bytes);
  Expected expected;
  std::vector<bool> found(query.keywords.size());
  std::string line;
  const auto endLine = [&] {
    // Empty lines are dropped, which also lets CR LF end a line twice without harm: LF finds
    // nothing left after CR.
    if (line.empty()) return;
    // Done on the line itself and before decoding, so a keyword with a space matches across a NUL
    // and the expected line holds the space too.
    std::replace(line.begin(), line.end(), '\0', ' ');
    const std::optional<std::u16string> utf8 = test::ReferenceUtf8(line);
    std::vector<std::u16string> readings;
    // Only a valid line of a UTF-8 file loses its legacy reading. The bytes D2 A6 D6 BE C7 BF are
    // valid UTF-8, but outside such a file they get both readings, and the legacy one yields 姚志强.
    // A line that is not valid UTF-8 has the legacy reading alone, in either kind of file.
    if (!utf8File || !utf8) readings.push_back(Fold(legacy.Decode(line), query.ignoreCase));
    if (utf8) readings.push_back(Fold(*utf8, query.ignoreCase));
    bool matched = false;
    std::vector<bool> here(query.keywords.size());
    // There is no early exit after the first match, because every keyword the line holds has to be
    // reported, not just the one that made it match.
    for (std::size_t k = 0; k < query.keywords.size(); ++k) {
      const std::u16string keyword = Fold(query.keywords[k], query.ignoreCase);
      for (const std::u16string& text : readings) {
        if (text.find(keyword) != std::u16string::npos) here[k] = matched = true;
      }
    }
    if (matched) {
      expected.lines.push_back(line);
      // Merged with "or", so that a keyword seen on an earlier line stays found when this line
      // lacks it.
      for (std::size_t k = 0; k < here.size(); ++k) found[k] = found[k] || here[k];
    }
    line.clear();
  };
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      endLine();
    } else {
      line += c;
    }
  }
  // The last line may have no line break. After a file that ends in one, `line` is empty and this
  // adds nothing.
  endLine();
  // Walking the indexes upwards gives an ascending list without duplicates, however many lines
  // held a keyword.
  for (std::uint32_t k = 0; k < found.size(); ++k) {
    if (found[k]) expected.found.push_back(k);
  }
  return expected;
}

// Runs a single scanner over the bytes in memory. The callback answers true each time, and the
// keywords found are collected in an object sized for this query, then turned into indexes for the
// comparison.
Expected Scan(const std::string& bytes, const SearchQuery& query, const CodePage& legacy,
              const ScanOptions& options) {
  LineScanner scanner(query, legacy, options);
  test::MemoryFile file(bytes);
  test::LineCollector sink;
  FoundKeywords found(query.Size());
  const ScanResult result = scanner.Scan(
      file, file.size(), [](std::int64_t) { return true; }, sink, 0, &found);
  // The count the scan returns must agree with the lines that reached the sink, which the
  // comparison of lines alone would not show.
  EXPECT_EQ(result.matches, static_cast<std::int64_t>(sink.lines.size()));
  return {sink.lines, test::FoundNumbers(found)};
}

// Both checks are non-fatal, so a failure shows wrong lines and wrong keywords together, and the
// caller decides whether to go on.
void ExpectEqual(const Expected& actual, const Expected& expected, const std::string& setting) {
  EXPECT_EQ(actual.lines, expected.lines) << setting;
  EXPECT_EQ(actual.found, expected.found) << setting;
}

// Keeps the keywords in the order given, duplicates included, because the expected `found` numbers
// are indexes into this list.
SearchQuery Query(std::vector<std::u16string> keywords, bool ignoreCase = false) {
  SearchQuery query;
  query.keywords = std::move(keywords);
  query.ignoreCase = ignoreCase;
  return query;
}

// C5 cannot continue a UTF-8 character begun by D5, so a line with these bytes has only its legacy
// reading, unlike one with the name below.
const std::string kZhangGbk = "\xD5\xC5\xC8\xFD";        // 张三
const std::string kYaoGbk = "\xD2\xA6\xD6\xBE\xC7\xBF";  // 姚志强, valid UTF-8 as well

struct ListCase {
  const char* name;
  std::string bytes;
  SearchQuery query;
  Lines lines;
  Numbers found;
};

// Each case runs with three buffer sizes, with and without the prefilter, and must give the same
// answer in all six. The first line of EachLineOnce takes 17 bytes with its CR LF, one more than
// the smallest buffer, so lines that do not fit are covered.
TEST(KeywordList, AnyKeywordMatchesAndTheLineIsWrittenOnce) {
  const CodePage gbk = CodePage::Open("GBK");
  // Equal keywords are told apart by position: TheSameKeywordTwice expects both 0 and 1 from one
  // line. OverlappingKeywords needs abc and bcd reported from abcd, though they share two letters,
  // so a search that skips past its first hit would fail.
  const std::vector<ListCase> cases = {
      {"EachLineOnce",
       "1,张三,李四\r\n2,王五\r\n3,赵六\r\n",
       Query({u"张三", u"李四", u"赵六"}),
       {"1,张三,李四", "3,赵六"},
       {0, 1, 2}},
      {"OverlappingKeywords", "abcd\r\nxbcx\r\n", Query({u"abc", u"bcd", u"zz"}), {"abcd"}, {0, 1}},
      {"OnePrefixOfAnother",
       "DD2024001\r\nDD20240015\r\n",
       Query({u"DD2024001", u"DD20240015"}),
       {"DD2024001", "DD20240015"},
       {0, 1}},
      {"TheSameKeywordTwice", "a张三b\r\n", Query({u"张三", u"张三"}), {"a张三b"}, {0, 1}},
      {"GbkAndUtf8Lines",
       "1," + kZhangGbk + "\r\n2,李四\r\n3,x\r\n",
       Query({u"张三", u"李四"}),
       {"1," + kZhangGbk, "2,李四"},
       {0, 1}},
      {"GbkNameValidAsUtf8",
       kYaoGbk + ",1\r\n",
       Query({u"王五", u"姚志强"}),
       {kYaoGbk + ",1"},
       {1}},
      {"NoneMatches", "1,2,3\r\n", Query({u"张三", u"4"}), {}, {}},
      {"CaseKept", "dd2024\r\nDD2024\r\n", Query({u"DD2024", u"zz"}), {"DD2024"}, {0}},
      {"CaseIgnored",
       "dd2024\r\nDd2024 张三\r\nx\r\n",
       Query({u"DD2024", u"张三"}, true),
       {"dd2024", "Dd2024 张三"},
       {0, 1}},
      // 丄 is 81 41 in GBK and 乣 81 61: their trail bytes are 'A' and 'a', but only a letter that
      // is a character of its own folds.
      {"TrailBytesDoNotFold",
       "\x81"
       "a\r\nA\r\n",
       Query({u"丄", u"b"}, true),
       {},
       {}},
      {"TrailByteKept",
       "x\x81"
       "A\r\n",
       Query({u"丄", u"b"}, true),
       {"x\x81"
        "A"},
       {0}},
      {"LetterAfterAGbkCharacterFolds",
       kZhangGbk + "a\r\n",
       Query({u"张三A", u"b"}, true),
       {kZhangGbk + "a"},
       {0}},
      // A keyword the code page cannot store is found in UTF-8 lines, the others as ever.
      {"KeywordWithoutLegacyBytes",
       "1,😀\r\n2," + kZhangGbk + "\r\n",
       Query({u"😀", u"张三"}),
       {"1,😀", "2," + kZhangGbk},
       {0, 1}},
      // U+FFFD comes from any undecodable byte: that keyword is looked for in decoded lines.
      {"KeywordFoundByDecoding",
       "a\xFF"
       "b\r\nx张三\r\n",
       Query({u"\uFFFD", u"张三"}),
       {"a\xFF"
        "b",
        "x张三"},
       {0, 1}},
  };
  for (const ListCase& c : cases) {
    for (const std::size_t bufferSize : {16, 37, 256 * 1024}) {
      for (const bool prefilter : {true, false}) {
        ScanOptions options;
        options.bufferSize = bufferSize;
        options.prefilter = prefilter;
        const std::string setting = std::string(c.name) + " buffer " + std::to_string(bufferSize) +
                                    (prefilter ? " prefilter" : "");
        ExpectEqual(Scan(c.bytes, c.query, gbk, options), {c.lines, c.found}, setting);
        // The reference has to give the same hand-written answers, since the random tests below
        // have nothing else to measure the scanner by.
        ExpectEqual(Reference(c.bytes, c.query, gbk), {c.lines, c.found}, setting + " reference");
      }
    }
  }
}

// Keywords built from pieces that make them overlap, share prefixes and bytes with other
// characters' trail bytes, in the letters' other case now and then.
std::vector<std::u16string> RandomKeywords(std::mt19937& rng) {
  static const std::vector<std::u16string> pieces = {u"a",  u"B", u"ab", u"张",    u"三",
                                                     u"丄", u"d", u"€",  u"😀",     u"中",
                                                     u" ",  u"Z", u"z1", u"\x4161"};
  std::vector<std::u16string> keywords;
  // One to six keywords of one to three pieces each. The same keyword may be drawn twice, and both
  // then count separately.
  for (int count = static_cast<int>(rng() % 6) + 1; count > 0; --count) {
    std::u16string keyword;
    for (int n = static_cast<int>(rng() % 3) + 1; n > 0; --n)
      keyword += pieces[rng() % pieces.size()];
    const std::u16string trimmed = SearchQuery::Trim(keyword);
    // A keyword made of spaces alone trims to nothing. It must be left out, because `find` reports
    // an empty text in every line.
    if (!trimmed.empty()) keywords.push_back(trimmed);
  }
  if (rng() % 8 == 0) keywords.push_back(u"\uFFFD");
  // Reached when all the draws were spaces and U+FFFD was not added, so the query holds at least
  // one keyword.
  if (keywords.empty()) keywords.push_back(u"a");
  return keywords;
}

std::string RandomText(std::mt19937& rng) {
  // GBK and UTF-8 forms of the same characters stand side by side, so one file can mix lines of
  // both kinds. The UTF-8 mark may land anywhere, but makes a UTF-8 file only at the very start.
  static const std::vector<std::string> pieces = {"a",
                                                  "A",
                                                  "b",
                                                  "B",
                                                  "ab",
                                                  "AB",
                                                  "z1",
                                                  "Z1",
                                                  "d",
                                                  "\r\n",
                                                  "\n",
                                                  "\r",
                                                  " ",
                                                  "x",
                                                  "\xD5\xC5",
                                                  "\xC8\xFD",
                                                  "张",
                                                  "三",
                                                  "\x81\x41",
                                                  "\x81\x61",
                                                  "\x80",
                                                  "€",
                                                  "\xFF",
                                                  "😀",
                                                  "中",
                                                  "\xEF\xBB\xBF",
                                                  std::string(1, '\0')};
  std::string text;
  // Between 0 and 79 pieces, so empty files are drawn as well.
  for (int n = static_cast<int>(rng() % 80); n > 0; --n) text += pieces[rng() % pieces.size()];
  // These are exactly the eight characters beyond ASCII that a file without a mark needs. An
  // invalid byte further on, such as FF, still keeps it from being read as a UTF-8 file.
  if (rng() % 10 == 0) text = "中文中文中文中文\n" + text;  // a UTF-8 file
  return text;
}

class KeywordListAgainstReference : public testing::TestWithParam<const char*> {};

TEST_P(KeywordListAgainstReference, RandomListsAndFiles) {
  const CodePage legacy = CodePage::Open(GetParam());
  // The seed is fixed so that a failing round comes back on the next run. The draws do not depend
  // on the code page, so each one is tested with the same lists and files.
  std::mt19937 rng(20261217);
  for (int round = 0; round < 500; ++round) {
    SearchQuery query = Query(RandomKeywords(rng), rng() % 3 == 0);
    const std::string bytes = RandomText(rng);
    const Expected expected = Reference(bytes, query, legacy);
    ScanOptions options;
    // Every fourth round has a buffer larger than any file drawn here; the others get 1 to 60
    // bytes, so that lines and characters are split between fills.
    options.bufferSize = round % 4 == 0 ? 256 * 1024 : rng() % 60 + 1;
    options.prefilter = round % 2 == 0;
    const std::string setting = "round " + std::to_string(round) + " buffer " +
                                std::to_string(options.bufferSize) + " case " +
                                (query.ignoreCase ? "ignored" : "kept");
    ExpectEqual(Scan(bytes, query, legacy, options), expected, setting);
    // Stops at the first bad round, as the checks in ExpectEqual do not end the test themselves.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, KeywordListAgainstReference,
                         testing::Values("GBK", "BIG5", "GB18030", "CP1252"));

// ---- UTF-16 text ----

// The keywords found in the units of UTF-16 text (without its mark), as units: lines and found.
std::pair<std::vector<std::u16string>, Numbers> Reference16(const std::u16string& units,
                                                            const SearchQuery& query) {
  std::vector<std::u16string> lines;
  std::vector<bool> found(query.keywords.size());
  std::u16string line;
  const auto endLine = [&] {
    if (line.empty()) return;
    // UTF-16 text has this one reading and no legacy alternative. An unpaired surrogate becomes
    // U+FFFD in it, so a lone D83D is found by the keyword U+FFFD.
    const std::u16string text = Fold(test::ReferenceText(line), query.ignoreCase);
    bool matched = false;
    std::vector<bool> here(query.keywords.size());
    for (std::size_t k = 0; k < query.keywords.size(); ++k) {
      if (text.find(Fold(query.keywords[k], query.ignoreCase)) != std::u16string::npos) {
        here[k] = matched = true;
      }
    }
    if (matched) {
      // The line is added without folding: ignoring case affects what matches, never the letters
      // that are written.
      lines.push_back(test::ReferenceText(line));
      for (std::size_t k = 0; k < here.size(); ++k) found[k] = found[k] || here[k];
    }
    line.clear();
  };
  for (const char16_t unit : units) {
    if (unit == u'\r' || unit == u'\n') {
      endLine();
    } else {
      line += unit;
    }
  }
  endLine();
  Numbers numbers;
  for (std::uint32_t k = 0; k < found.size(); ++k) {
    if (found[k]) numbers.push_back(k);
  }
  return {lines, numbers};
}

// Matching UTF-16 lines are written as UTF-8, so the expected ones are converted before comparing.
// The byte order is a free choice here, provided both calls name the same one.
std::string Utf8Of(const std::u16string& text) {
  std::string out;
  Utf16::ToUtf8(Utf16::Encode(text, ByteOrder::kLittleEndian), ByteOrder::kLittleEndian, true, out);
  return out;
}

// U+6141 is stored as 41 61 little-endian: 'A' and 'a' as bytes, but one unit that never folds.
TEST(KeywordList, RandomUtf16FilesAgainstReference) {
  const CodePage legacy = CodePage::Open("GBK");
  // U+6141 and U+4161 are each other's bytes swapped, so a search that mixes up the order or
  // starts at an odd byte finds keywords that are not there. No piece begins with a low surrogate,
  // so the single D83D always stays unpaired.
  static const std::vector<std::u16string> pieces = {u"a",
                                                     u"A",
                                                     u"b",
                                                     u"ab",
                                                     u"AB",
                                                     u"张",
                                                     u"三",
                                                     u"\x6141",
                                                     u"\x4161",
                                                     u"😀",
                                                     u"\xD83D",
                                                     u"\r\n",
                                                     u"\n",
                                                     u" ",
                                                     u"z1",
                                                     u"Z1",
                                                     std::u16string(1, u'\0')};
  std::mt19937 rng(20261218);
  for (int round = 0; round < 300; ++round) {
    const SearchQuery query = Query(RandomKeywords(rng), rng() % 2 == 0);
    std::u16string units;
    for (int n = static_cast<int>(rng() % 60); n > 0; --n) units += pieces[rng() % pieces.size()];
    const ByteOrder order = rng() % 2 == 0 ? ByteOrder::kLittleEndian : ByteOrder::kBigEndian;
    // The reference works on units and is not told the byte order, so both orders must give the
    // same lines and keywords.
    const auto [lines16, found] = Reference16(units, query);
    Lines lines;
    for (const std::u16string& line : lines16) lines.push_back(Utf8Of(line));
    ScanOptions options;
    options.bufferSize = round % 4 == 0 ? 256 * 1024 : rng() % 60 + 1;
    options.prefilter = round % 2 == 0;
    ExpectEqual(Scan(test::Utf16File(order, units), query, legacy, options), {lines, found},
                "round " + std::to_string(round) + " buffer " + std::to_string(options.bufferSize));
    if (HasFailure()) return;
  }
}

// The keywords found count only from the pieces that were written, whatever order the workers
// took them in.
TEST(KeywordList, FoundOnSeveralWorkersAsOnOne) {
  const CodePage legacy = CodePage::Open("GBK");
  std::mt19937 rng(20261219);
  for (int round = 0; round < 80; ++round) {
    const SearchQuery query = Query(RandomKeywords(rng), rng() % 2 == 0);
    std::vector<std::string> files(rng() % 3 + 1);
    Expected expected;
    // Gathers the keywords of all the files, since the parallel scan reports one set for the whole
    // run. A keyword held by two files is listed once.
    FoundKeywords all(query.Size());
    for (std::string& file : files) {
      for (int part = static_cast<int>(rng() % 5) + 1; part > 0; --part) file += RandomText(rng);
      // Each file is judged alone. Joining them first could change which count as UTF-8 files, and
      // would fuse the last line of one with the first of the next.
      const Expected one = Reference(file, query, legacy);
      // Appended in file order, so the workers' output must keep that order too, whichever piece
      // is finished first.
      expected.lines.insert(expected.lines.end(), one.lines.begin(), one.lines.end());
      for (const std::uint32_t k : one.found) all.Mark(k);
    }
    expected.found = test::FoundNumbers(all);
    const test::ScannedFound scanned = test::ScanOnRandomWorkers(query, legacy, files, {}, rng);
    ExpectEqual({scanned.lines, scanned.found}, expected, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace lumvex
