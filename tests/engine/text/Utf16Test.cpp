// UTF-16 pieces of the scanner: the mark, reading units as text (to UTF-16 and to UTF-8, with
// replacements and a high surrogate left over at a piece's end), and the vectorised line-end and
// keyword searches against plain loops on random buffers.

#include "engine/text/Utf16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/find/Utf16Finder.h"
#include "engine/find/Utf16Searcher.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

// Fixed cases pin down the mark, the encoding and the decoding; random buffers then test the two
// searches. Apart from the mark, everything runs in both byte orders, on bytes made by
// Utf16::Encode, which is itself compared with literal bytes first. The random tests find the
// expected offset with a loop that steps one unit at a time, then want the same offset at each
// level from test::Levels(). The generators have fixed seeds, so a failing round number names the
// same buffer on the next run.
constexpr ByteOrder kOrders[] = {ByteOrder::kLittleEndian, ByteOrder::kBigEndian};

const char* Name(ByteOrder order) {
  return order == ByteOrder::kLittleEndian ? "little-endian" : "big-endian";
}

TEST(Utf16, MarkOrder) {
  EXPECT_EQ(Utf16::MarkOrder("\xFF\xFE"), ByteOrder::kLittleEndian);
  EXPECT_EQ(Utf16::MarkOrder("\xFE\xFFx"), ByteOrder::kBigEndian);
  EXPECT_EQ(Utf16::MarkOrder("\xFF"), std::nullopt);
  EXPECT_EQ(Utf16::MarkOrder("\xEF\xBB\xBF"), std::nullopt);  // UTF-8's mark
  EXPECT_EQ(Utf16::MarkOrder("\xFE\xFE"), std::nullopt);
  EXPECT_EQ(Utf16::MarkOrder(""), std::nullopt);
}

TEST(Utf16, EncodeAndUnitAt) {
  // The length 4 is passed because the bytes contain a NUL, where a plain literal would end.
  EXPECT_EQ(Utf16::Encode(u"A中", ByteOrder::kLittleEndian), std::string("A\0\x2D\x4E", 4));
  EXPECT_EQ(Utf16::Encode(u"A中", ByteOrder::kBigEndian), std::string("\0A\x4E\x2D", 4));
  for (const ByteOrder order : kOrders) {
    const std::string bytes = Utf16::Encode(u"\xD83D\xDE00", order);
    EXPECT_EQ(Utf16::UnitAt(bytes.data(), order), u'\xD83D') << Name(order);
    EXPECT_EQ(Utf16::UnitAt(bytes.data() + 2, order), u'\xDE00') << Name(order);
  }
}

struct DecodeCase {
  const char* name;
  std::u16string units;
  // True when no input follows: "x" and a high surrogate then use 2 units and give U+FFFD at the
  // end. When false, only 1 unit is used and the surrogate is left for the next piece.
  bool final;
  std::u16string text;    // what DecodeSome appends
  std::string utf8;       // what ToUtf8 appends
  std::size_t usedUnits;  // units used by both
};

TEST(Utf16, DecodeSomeAndToUtf8) {
  const std::vector<DecodeCase> cases = {
      {"plain", u"a中€", true, u"a中€", "a中€", 3},
      {"pair", u"x\xD83D\xDE00y", true, u"x\xD83D\xDE00y", "x😀y", 4},
      {"NUL becomes space", std::u16string(u"a\0b", 3), true, u"a b", "a b", 3},
      {"lone low", u"\xDE00x", true, u"\uFFFDx", "\xEF\xBF\xBDx", 2},
      {"high before a non-low", u"\xD83Dx", true, u"\uFFFDx", "\xEF\xBF\xBDx", 2},
      {"two highs then a low", u"\xD83D\xD83D\xDE00", true, u"\uFFFD\xD83D\xDE00", "\xEF\xBF\xBD😀",
       3},
      {"final high", u"x\xD83D", true, u"x\uFFFD", "x\xEF\xBF\xBD", 2},
      {"high left over", u"x\xD83D", false, u"x", "x", 1},
      {"U+FFFD itself", u"\uFFFD", false, u"\uFFFD", "\xEF\xBF\xBD", 1},
      {"empty", u"", true, u"", "", 0},
      // Long enough for eight units at a time, with NUL, U+0080 and others cutting the runs.
      {"ascii runs",
       std::u16string(u"abcdefghijklmnop\0qrstuvw中xyz0123456789\x7F\x80"
                      u"ABCDEFGH",
                      48),
       true,
       u"abcdefghijklmnop qrstuvw中xyz0123456789\x7F\x80"
       u"ABCDEFGH",
       "abcdefghijklmnop qrstuvw中xyz0123456789\x7F\xC2\x80"
       "ABCDEFGH",
       48},
  };
  for (const DecodeCase& c : cases) {
    for (const ByteOrder order : kOrders) {
      SCOPED_TRACE(std::string(c.name) + " " + Name(order));
      const std::string bytes = Utf16::Encode(c.units, order);
      // The "<" must survive, as both calls append. They return bytes, not units, so 3 used units
      // are expected as 6.
      std::u16string text = u"<";
      EXPECT_EQ(Utf16::DecodeSome(bytes, order, c.final, text), 2 * c.usedUnits);
      EXPECT_EQ(text, u"<" + c.text);
      std::string utf8 = "<";
      EXPECT_EQ(Utf16::ToUtf8(bytes, order, c.final, utf8), 2 * c.usedUnits);
      EXPECT_EQ(utf8, "<" + c.utf8);
    }
  }
}

// Units that make both searches work: line ends, their bytes inside other units (U+0D0A, 不 is
// U+4E0D), and units whose bytes at an odd offset spell the keyword.
std::string RandomUnits(std::mt19937& rng, ByteOrder order, std::size_t units) {
  // In little-endian order U+6100, U+6200, U+0100 are the bytes 00 61 00 62 00 01, which hold "ab"
  // (61 00 62 00) at offset 1, where no unit starts.
  static const std::u16string alphabet = u"\r\n\x0D0A\x0A0D不ab\x6100\x6200\x0100k中";
  std::u16string text;
  for (std::size_t i = 0; i < units; ++i) text += alphabet[rng() % alphabet.size()];
  return Utf16::Encode(text, order);
}

// Reads two bytes, so a whole unit must lie at this offset; the loops that call it test their
// bound first.
bool IsLineEndAt(const std::string& bytes, std::size_t at, ByteOrder order) {
  const char16_t unit = Utf16::UnitAt(bytes.data() + at, order);
  return unit == u'\r' || unit == u'\n';
}

TEST(Utf16Finder, AgainstPlainLoops) {
  std::mt19937 rng(9);
  for (const ByteOrder order : kOrders) {
    for (int round = 0; round < 300; ++round) {
      const std::string bytes = RandomUnits(rng, order, rng() % 70);
      const char* data = bytes.data();
      // Doubling keeps the offset on a unit boundary. The + 1 lets it reach the buffer's end,
      // giving an empty range, and keeps the modulus above zero for an empty buffer.
      const std::size_t from = 2 * (rng() % (bytes.size() / 2 + 1));
      std::size_t end = from;
      while (end < bytes.size() && !IsLineEndAt(bytes, end, order)) end += 2;
      // Walks back to just after the last line end in the range, or to its beginning if there is
      // none. For "x\ny" from 0, start goes from 6 to 4 and stops, as the unit at 2 is the line
      // feed; end is 2.
      std::size_t start = bytes.size();
      while (start > from && !IsLineEndAt(bytes, start - 2, order)) start -= 2;
      for (const SimdLevel level : test::Levels()) {
        const Utf16Finder finder(order, level);
        ASSERT_EQ(finder.FindLineEnd(data + from, data + bytes.size()) - data,
                  static_cast<std::ptrdiff_t>(end))
            << Name(order) << " round " << round << " at level " << SimdLevels::Name(level);
        ASSERT_EQ(finder.FindLineStart(data + from, data + bytes.size()) - data,
                  static_cast<std::ptrdiff_t>(start))
            << Name(order) << " round " << round << " at level " << SimdLevels::Name(level);
      }
    }
  }
}

TEST(Utf16Searcher, AgainstPlainLoopAtUnitBoundariesOnly) {
  // Spelled only with units from the alphabet of RandomUnits, so that matches can occur: a given
  // pair of units has a chance of 1 in 144 at each place.
  const std::vector<std::u16string> keywords = {u"ab", u"a", u"中k", u"不\x0100", u"kab中b"};
  std::mt19937 rng(16);
  for (const ByteOrder order : kOrders) {
    for (const std::u16string& keyword : keywords) {
      const std::string pattern = Utf16::Encode(keyword, order);
      for (int round = 0; round < 300; ++round) {
        // Up to 200 units, so the 64-, 32- and 16-byte loops and the plain tail all take part.
        const std::string bytes = RandomUnits(rng, order, rng() % 200);
        const char* data = bytes.data();
        const std::size_t from = 2 * (rng() % (bytes.size() / 2 + 1));
        // Stays at the buffer's end when nothing matches, which is also the answer wanted from
        // Find.
        std::size_t expected = bytes.size();
        // Steps of 2 pass over matches at odd offsets, and the bound leaves out a keyword cut off
        // by the buffer's end.
        for (std::size_t at = from; at + pattern.size() <= bytes.size(); at += 2) {
          if (bytes.compare(at, pattern.size(), pattern) == 0) {
            expected = at;
            break;
          }
        }
        for (const SimdLevel level : test::Levels()) {
          const Utf16Searcher searcher(keyword, order, level);
          ASSERT_EQ(searcher.Find(data + from, data + bytes.size()) - data,
                    static_cast<std::ptrdiff_t>(expected))
              << Name(order) << " round " << round << " at level " << SimdLevels::Name(level);
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumvex
