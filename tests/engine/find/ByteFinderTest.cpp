// The vectorised byte loops against plain loops, at every vector level the processor runs, with
// targets at every position around the 16-, 32- and 64-byte blocks; the count of line breaks over
// every range of mixed line ends, in bytes and in UTF-16 units of both orders.

#include "engine/find/ByteFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/find/PatternSearcher.h"
#include "engine/find/UnitFinder.h"
#include "engine/find/Utf16Finder.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

using test::Levels;

// A line end at every position, and a second one after it, so that the search backwards must
// take the later one.
TEST(ByteFinder, LineEndsAtEveryPosition) {
  for (const SimdLevel level : Levels()) {
    const ByteFinder finder(level);
    for (std::size_t size = 0; size <= 70; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (const char end : {'\r', '\n'}) {
          std::string bytes(size, 'a');
          if (at < size) bytes[at] = end;
          const char* first = bytes.data();
          const char* last = first + size;
          SCOPED_TRACE("size " + std::to_string(size) + " at " + std::to_string(at) + " at level " +
                       SimdLevels::Name(level));
          ASSERT_EQ(finder.FindLineEnd(first, last) - first, static_cast<long>(at));
          ASSERT_EQ(finder.FindLineStart(first, last) - first,
                    static_cast<long>(at < size ? at + 1 : 0));
          if (at + 5 < size) {
            bytes[at + 5] = '\n';
            ASSERT_EQ(finder.FindLineEnd(first, last) - first, static_cast<long>(at));
            ASSERT_EQ(finder.FindLineStart(first, last) - first, static_cast<long>(at + 6));
          }
        }
      }
    }
  }
}

// Blocks of 16, 64 and 128 bytes: the first hit at every position, a second one after it in the
// same or a later block, and near-misses (the byte's neighbours) everywhere else.
TEST(ByteFinder, FindsTheFirstOfOneByteAtEveryPosition) {
  for (const SimdLevel level : Levels()) {
    const ByteFinder finder(level);
    for (std::size_t size = 0; size <= 300; size += size < 140 ? 1 : 7) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string bytes(size, '!');
        for (std::size_t i = 0; i < size; i += 3) bytes[i] = '#';
        if (at < size) bytes[at] = '"';
        if (at + 70 < size) bytes[at + 70] = '"';
        const char* first = bytes.data();
        ASSERT_EQ(finder.Find(first, first + size, '"') - first, static_cast<long>(at))
            << "size " << size << " at " << at << " at level " << SimdLevels::Name(level);
      }
    }
  }
}

TEST(Utf16Finder, FindsTheFirstOfOneUnitAtEveryPosition) {
  for (const SimdLevel level : Levels()) {
    for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
      const Utf16Finder finder(order, level);
      for (std::size_t units = 0; units <= 150; ++units) {
        for (std::size_t at = 0; at <= units; ++at) {
          // U+2200 and U+0022 hold the same byte; only the second is the quote.
          std::u16string text(units, u'\x2200');
          if (at < units) text[at] = u'"';
          if (at + 40 < units) text[at + 40] = u'"';
          const std::string bytes = Utf16::Encode(text, order);
          const char* first = bytes.data();
          ASSERT_EQ(finder.Find(first, first + bytes.size(), u'"') - first,
                    static_cast<long>(2 * at))
              << "units " << units << " at " << at << " at level " << SimdLevels::Name(level);
        }
      }
    }
  }
}

TEST(ByteFinder, LineStartIsAfterTheLastLineEnd) {
  const std::string bytes = "\nab\r\ncd" + std::string(40, 'e');
  for (const SimdLevel level : Levels()) {
    const ByteFinder finder(level);
    EXPECT_EQ(finder.FindLineStart(bytes.data(), bytes.data() + bytes.size()), bytes.data() + 5);
    EXPECT_EQ(finder.FindLineEnd(bytes.data() + 1, bytes.data() + bytes.size()), bytes.data() + 3);
  }
}

// Every NUL becomes a space and nothing else changes, wherever the NULs stand against the blocks
// of 16 the search goes by and the short tail after them.
TEST(ByteFinder, ReplaceNul) {
  for (const SimdLevel level : Levels()) {
    std::string bytes("\0a\0\0b\0", 6);
    ByteFinder(level).ReplaceNul(bytes.data(), bytes.data() + bytes.size());
    EXPECT_EQ(bytes, " a  b ") << "at level " << SimdLevels::Name(level);
  }

  std::vector<std::string> texts = {"", std::string(40, 'x'), std::string(37, '\0')};
  for (std::size_t at = 0; at < 50; ++at) {
    std::string text(50, 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    text[at] = '\0';
    text[(at * 7 + 3) % text.size()] = '\0';  // a second one, in the same block or another
    texts.push_back(text);
  }
  for (const SimdLevel level : Levels()) {
    for (const std::string& text : texts) {
      for (const std::size_t skip : {0u, 1u, 5u}) {  // buffers that do not start on a block
        if (skip > text.size()) continue;
        std::string got = text;
        ByteFinder(level).ReplaceNul(got.data() + skip, got.data() + got.size());
        std::string want = text;
        std::replace(want.begin() + static_cast<std::ptrdiff_t>(skip), want.end(), '\0', ' ');
        EXPECT_EQ(got, want) << "length " << text.size() << ", from " << skip << " at level "
                             << SimdLevels::Name(level);
      }
    }
  }
}

const char* NaiveFind(const char* first, const char* last,
                      const std::vector<std::string>& patterns) {
  for (const char* p = first; p != last; ++p) {
    for (const std::string& pattern : patterns) {
      if (!pattern.empty() && static_cast<std::size_t>(last - p) >= pattern.size() &&
          std::equal(pattern.begin(), pattern.end(), p)) {
        return p;
      }
    }
  }
  return last;
}

TEST(PatternSearcher, AgreesWithNaiveSearch) {
  std::mt19937 rng(7);
  const std::vector<std::vector<std::string>> sets = {
      {"a"},
      {"ab", "ba"},
      {"aaa", "\xD5\xC5\xC8\xFD"},
      {"abcab", "abcab"},
      {"", "b"},
      {"\xE5\xBC\xA0\xE4\xB8\x89", "\xD5\xC5\xC8\xFD"}};
  for (int round = 0; round < 2000; ++round) {
    const std::vector<std::string>& patterns = sets[round % sets.size()];
    std::string text(std::uniform_int_distribution<int>(0, 300)(rng), 'x');
    for (char& c : text) {
      const unsigned pick = rng() % 8;
      c = pick < 3 ? "ab\xD5\xC5\xC8\xFD\xE5\xBC\xA0\xE4\xB8\x89"[rng() % 12] : c;
    }
    if (!text.empty() && rng() % 2) {
      const std::string& p = patterns[rng() % patterns.size()];
      text.replace(rng() % text.size(), 0, p);
    }
    const std::size_t from = text.empty() ? 0 : rng() % text.size();
    const char* first = text.data() + from;
    const char* last = text.data() + text.size();
    for (const SimdLevel level : Levels()) {
      const PatternSearcher searcher(patterns, level);
      ASSERT_EQ(searcher.Find(first, last) - text.data(),
                NaiveFind(first, last, patterns) - text.data())
          << "round " << round << " text " << text << " at level " << SimdLevels::Name(level);
    }
  }
}

// The lines a plain walk sees end in `units` (a CR, an LF not right after a CR).
std::int64_t PlainBreaks(const std::u16string& units, bool afterCr) {
  std::int64_t breaks = 0;
  for (const char16_t unit : units) {
    breaks += unit == u'\r' || (unit == u'\n' && !afterCr);
    afterCr = unit == u'\r';
  }
  return breaks;
}

// Every range of up to 300 units from every start within the first 70, so that each range ends
// anywhere against the 16-, 32-, 64- and 128-byte steps and a CR LF is cut at its start, its end
// and the steps' edges; the text dense with CR, LF and CR LF, beside units that only look like
// them: U+0D0A and U+0A0D in UTF-16, whose bytes are a CR and an LF.
TEST(LineBreakCount, AgreesWithAPlainCountOverEveryRange) {
  std::mt19937 rng(11);
  const std::u16string alphabet = u"a\r\n\r\x0D0A\x0A0D\x4E2D";
  std::u16string text(400, u'a');
  for (char16_t& unit : text) unit = alphabet[rng() % alphabet.size()];
  // A long stretch without a break, and one of CR LF only.
  for (std::size_t i = 200; i < 300; ++i) text[i] = i < 260 ? u'x' : (i % 2 ? u'\n' : u'\r');
  std::u16string bytesText = text;  // one byte a unit for the byte count
  for (char16_t& unit : bytesText) unit = unit > 0x7F ? u'b' : unit;
  const std::string bytes(bytesText.begin(), bytesText.end());
  struct Form {
    const char* name;
    std::optional<ByteOrder> order;
  };
  for (const Form& form : {Form{"bytes", std::nullopt}, Form{"UTF-16LE", ByteOrder::kLittleEndian},
                           Form{"UTF-16BE", ByteOrder::kBigEndian}}) {
    const std::u16string& units = form.order ? text : bytesText;
    const std::string stored = form.order ? Utf16::Encode(text, *form.order) : bytes;
    const std::size_t width = form.order ? 2 : 1;
    for (const SimdLevel level : Levels()) {
      const UnitFinder finder = form.order ? UnitFinder(*form.order, level) : UnitFinder(level);
      for (std::size_t start = 0; start < 70; ++start) {
        for (std::size_t length = 0; length <= 300; ++length) {
          const char* first = stored.data() + start * width;
          const bool afterCr = start > 0 && units[start - 1] == u'\r';
          ASSERT_EQ(finder.CountLineBreaks(first, first + length * width, afterCr),
                    PlainBreaks(units.substr(start, length), afterCr))
              << form.name << ", units " << start << " to " << start + length << " at level "
              << SimdLevels::Name(level);
        }
      }
    }
  }
}

// A stretch where every unit ends a line, longer than 255 rounds of the plain loop's lanes: each
// lane's count must be added up before its byte overflows.
TEST(LineBreakCount, EveryUnitABreakOverALongStretch) {
  for (const char16_t unit : {u'\r', u'\n'}) {
    const std::u16string text(20000, unit);
    const std::string bytes(text.size(), static_cast<char>(unit));
    for (const SimdLevel level : Levels()) {
      for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
        const std::string stored = Utf16::Encode(text, order);
        EXPECT_EQ(UnitFinder(order, level)
                      .CountLineBreaks(stored.data(), stored.data() + stored.size(), false),
                  20000)
            << "UTF-16 at level " << SimdLevels::Name(level);
      }
      EXPECT_EQ(UnitFinder(level).CountLineBreaks(bytes.data(), bytes.data() + bytes.size(), false),
                20000)
          << "bytes at level " << SimdLevels::Name(level);
    }
  }
}

}  // namespace
}  // namespace lumvex
