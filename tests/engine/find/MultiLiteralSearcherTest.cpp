// MultiLiteralSearcher against a plain search, at every vector level the processor runs: fixed
// cases for the edges (prefixes, overlaps, duplicates, strings longer than a vector block, hits at
// the buffer's very ends, case folding and bytes that only look like letters, NUL and 0xFF), and
// random lists and texts over a small alphabet, so that strings occur often and overlap.
// Each text lies in a buffer of exactly its size, so a read past its end shows under ASan.

#include "engine/find/MultiLiteralSearcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Levels.h"
#include "tests/support/Repeat.h"

namespace lumvex {
namespace {

using test::Levels;

// A copy of the text in a heap block of exactly its size.
class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string& text)
      : size_(text.size()), bytes_(new char[std::max<std::size_t>(size_, 1)]) {
    if (size_ != 0) std::memcpy(bytes_.get(), text.data(), size_);
  }
  const char* first() const { return bytes_.get(); }
  const char* last() const { return bytes_.get() + size_; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool OccursAt(const std::string& literal, const char* at, const char* last, bool fold) {
  if (literal.empty() || static_cast<std::size_t>(last - at) < literal.size()) return false;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const auto a = static_cast<unsigned char>(literal[i]);
    const auto b = static_cast<unsigned char>(at[i]);
    if (fold ? Lower(a) != Lower(b) : a != b) return false;
  }
  return true;
}

std::vector<std::uint32_t> NaiveAllAt(const std::vector<std::string>& literals, const char* at,
                                      const char* last, bool fold) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 0; id < literals.size(); ++id) {
    if (OccursAt(literals[id], at, last, fold)) ids.push_back(id);
  }
  return ids;
}

// Every hit from `first` on, each with all the strings found at it (sorted).
struct Hits {
  std::vector<long> at;
  std::vector<std::uint32_t> id;
  std::vector<std::vector<std::uint32_t>> all;
  bool operator==(const Hits&) const = default;
};

Hits NaiveHits(const std::vector<std::string>& literals, const char* first, const char* last,
               bool fold) {
  Hits hits;
  for (const char* p = first; p < last; ++p) {
    std::vector<std::uint32_t> ids = NaiveAllAt(literals, p, last, fold);
    if (ids.empty()) continue;
    hits.at.push_back(p - first);
    hits.id.push_back(ids.front());
    hits.all.push_back(ids);
  }
  return hits;
}

Hits SearcherHits(const MultiLiteralSearcher& searcher, const char* first, const char* last) {
  Hits hits;
  for (const char* p = first;;) {
    const LiteralHit hit = searcher.Find(p, last);
    if (hit.at == last) break;
    hits.at.push_back(hit.at - first);
    hits.id.push_back(hit.id);
    std::vector<std::uint32_t> ids;
    searcher.ForEachAt(hit.at, last, [&](std::uint32_t id) { ids.push_back(id); });
    std::sort(ids.begin(), ids.end());
    hits.all.push_back(ids);
    p = hit.at + 1;
  }
  return hits;
}

// What a scanner asks, hit by hit: from `first` to a hit, then the rest of the hit's "line" (up to
// a place after it that depends only on where the hit is) with the line's end as `last`, then on
// from the line's end; and where the line's last search began, once more up to `last`, as a
// caller that widens its search may. Every answer, as offsets from `first` (-1: none) and ids.
std::vector<long> ScannerWalk(const MultiLiteralSearcher& searcher, const char* first,
                              const char* last, SearchCursor* cursor) {
  std::vector<long> answers;
  const auto find = [&](const char* from, const char* to) {
    const LiteralHit hit = searcher.Find(from, to, cursor);
    answers.push_back(hit.at == to ? -1 : hit.at - first);
    answers.push_back(hit.at == to ? 0 : hit.id);
    return hit.at;
  };
  for (const char* p = first; p < last;) {
    const char* hit = find(p, last);
    if (hit == last) break;
    const char* lineEnd = std::min(last, hit + 1 + (hit - first) * 37 % 90);
    const char* q = hit + 1;
    while (q < lineEnd) {
      const char* inLine = find(q, lineEnd);
      if (inLine == lineEnd) break;
      q = inLine + 1;
    }
    find(q, last);
    p = lineEnd;
  }
  return answers;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<std::string> literals;
  bool fold;
  std::string text;
  long at;                         // -1: no hit
  std::uint32_t id;                // the lowest id found there
  std::vector<std::uint32_t> all;  // every id found there
};

const std::string kLong = test::Repeat("0123456789abcdef", 20) + "!";  // 321 bytes, over any block
const std::string kZhang = "\xD5\xC5\xC8\xFD";                         // 张三 in GBK

TEST(MultiLiteralSearcher, Cases) {
  const std::vector<Case> cases = {
      {"prefixes of each other", {"abc", "ab", "abcd"}, false, "xxabcdx", 2, 0, {0, 1, 2}},
      {"the shorter found first", {"abcd", "ab"}, false, "xabcx", 1, 1, {1}},
      {"overlapping, leftmost wins", {"bcd", "abc"}, false, "zabcd", 1, 1, {1}},
      {"duplicates both reported",
       {"\xD5\xC5", "x", "\xD5\xC5"},
       false,
       std::string("a") + kZhang,
       1,
       0,
       {0, 2}},
      {"one byte at the very start",
       {"q"},
       false,
       std::string("q") + std::string(200, 'z'),
       0,
       0,
       {0}},
      {"one byte at the very end", {"q", "qq"}, false, std::string(200, 'z') + "q", 200, 0, {0}},
      {"whole buffer is the string", {kZhang}, false, kZhang, 0, 0, {0}},
      {"string cut by the buffer end",
       {"abcdefgh"},
       false,
       std::string(100, '.') + "abcdefg",
       -1,
       0,
       {}},
      {"long string after a near miss",
       {kLong},
       false,
       kLong.substr(0, 320) + std::string("?") + kLong,
       321,
       0,
       {0}},
      {"long and short at one place",
       {kLong, "0123"},
       false,
       std::string("--") + kLong,
       2,
       0,
       {0, 1}},
      {"a string of several KiB",
       {std::string("x") + test::Repeat(kLong, 16)},
       false,
       std::string("x") + test::Repeat(kLong, 15) + std::string("xx") + test::Repeat(kLong, 16),
       1 + 15 * 321 + 1,
       0,
       {0}},
      {"at the end of a long text",
       {"needle", "haystack"},
       false,
       std::string(1000, 'n') + "needle",
       1000,
       0,
       {0}},
      {"exact case only", {"ABC"}, false, "abc ABC", 4, 0, {0}},
      {"folded letters", {"AbC", "xyz"}, true, "--aBc", 2, 0, {0}},
      {"folded, long",
       {kLong},
       true,
       std::string(".") + std::string(kLong.begin(), kLong.end() - 10) + "ABCDEF!",
       -1,
       0,
       {}},
      {"folding leaves @ and ` apart", {"a@b"}, true, "A`B a@b", 4, 0, {0}},
      {"folding A and Z, the ends of the range",
       {"zazazaza", "@@@@@@@@"},
       true,
       "````````ZAZAZAZA",
       8,
       0,
       {0}},
      {"folding leaves [ and { apart", {"[x", "{x"}, true, "{X", 0, 1, {1}},
      {"folding leaves bytes over 0x7F",
       {"\xC1\xC9", "\xE1\xE9"},
       true,
       "\xE1\xC9\xC1\xC9",
       2,
       0,
       {0}},
      {"NUL and 0xFF bytes",
       {std::string("\0\xFF\0", 3), std::string(1, '\0')},
       false,
       std::string("\xFF\xFF\0\xFF\0", 5),
       2,
       0,
       {0, 1}},
      {"empty strings never match", {"", "b"}, false, "ab", 1, 1, {1}},
      {"nothing in an empty text", {"a"}, false, "", -1, 0, {}},
      {"Chinese in GBK and UTF-8",
       {kZhang, "\xE5\xBC\xA0\xE4\xB8\x89"},
       false,
       std::string("id,\xE5\xBC\xA0\xE4\xB8\x89,1\r\nid,") + kZhang,
       3,
       1,
       {1}},
  };
  for (const SimdLevel level : Levels()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + SimdLevels::Name(level));
      const MultiLiteralSearcher searcher(c.literals, c.fold, level);
      const ExactBuffer text(c.text);
      const LiteralHit hit = searcher.Find(text.first(), text.last());
      if (c.at < 0) {
        EXPECT_EQ(hit.at, text.last());
        continue;
      }
      EXPECT_EQ(hit.at - text.first(), c.at);
      EXPECT_EQ(hit.id, c.id);
      std::vector<std::uint32_t> all;
      searcher.ForEachAt(text.first() + c.at, text.last(),
                         [&](std::uint32_t id) { all.push_back(id); });
      std::sort(all.begin(), all.end());
      EXPECT_EQ(all, c.all);
    }
  }
}

// Random strings and texts over an alphabet of letters in both cases, look-alikes of letters
// and high bytes, so that strings occur, overlap and fold often; or (every other eight rounds)
// strings of high bytes only, as Chinese names are, in texts with ASCII among them. Lists from one
// string to thousands (the sizes at which the searcher changes its tables), texts of odd sizes.
TEST(MultiLiteralSearcher, AgreesWithPlainSearch) {
  std::mt19937 random(20260514);
  const std::string mixed("aAzZbB@`[{\x00\xFF\x80\xC1\xE1\xD5", 16);
  const std::string chinese("\xD5\xC5\xE5\xBC\xA0\xB0\xA1\xFE\x80\xFF,1a\x00", 14);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::string alphabet;
  const auto randomText = [&](std::size_t size, std::size_t letters) {
    std::string text(size, ' ');
    for (char& c : text) c = alphabet[pick(letters)];
    return text;
  };
  for (int round = 0; round < 60; ++round) {
    const std::size_t count = std::vector<std::size_t>{1, 2, 3, 9, 17, 40, 300, 3000}[round % 8];
    const bool high = round / 8 % 2 == 1;
    alphabet = high ? chinese : mixed;
    // Strings of high bytes only, over the first 10 of them; the text has the rest too.
    const std::size_t letters = high ? 10 : 3 + pick(alphabet.size() - 2);
    std::vector<std::string> literals;
    for (std::size_t i = 0; i < count; ++i) {
      // Mostly short, some longer than a vector block; a few copies of earlier ones.
      const std::size_t length = pick(10) == 0 ? 60 + pick(150) : 1 + pick(count > 100 ? 12 : 7);
      if (!literals.empty() && pick(20) == 0) {
        literals.push_back(literals[pick(literals.size())]);
      } else {
        literals.push_back(randomText(length, letters));
      }
    }
    // Texts made of pieces of the strings and noise, so long strings occur too.
    std::string text;
    const std::size_t size = 1 + pick(3000);
    while (text.size() < size) {
      if (pick(4) == 0) {
        text += literals[pick(literals.size())];
      } else {
        text += randomText(1 + pick(40), high ? alphabet.size() : letters);
      }
    }
    text.resize(size - pick(std::min<std::size_t>(size, 7)));
    const bool fold = round % 3 == 0;
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) +
                 (high ? " high-byte" : "") + " strings, text of " + std::to_string(text.size()) +
                 " bytes" + (fold ? ", folding" : ""));
    const ExactBuffer buffer(text);
    const std::size_t skip = std::min<std::size_t>(text.size(), pick(5));
    const Hits want = NaiveHits(literals, buffer.first() + skip, buffer.last(), fold);
    // Another text in the same buffer, for the cursor, which must forget what it kept of the
    // first: the same text moved by one byte, so that its hits are where the first's were not.
    const std::string other = text.empty() ? text : text.substr(1) + text[0];
    for (const SimdLevel level : Levels()) {
      const MultiLiteralSearcher searcher(literals, fold, level);
      const Hits got = SearcherHits(searcher, buffer.first() + skip, buffer.last());
      EXPECT_EQ(got, want) << "at level " << SimdLevels::Name(level) << ", text "
                           << Printable(text.substr(0, 200));
      // With a cursor carrying the work from call to call, every answer is the same.
      SearchCursor cursor;
      ExactBuffer scratch(text);
      for (const std::string* content : {static_cast<const std::string*>(&text), &other}) {
        std::memcpy(const_cast<char*>(scratch.first()), content->data(), content->size());
        const std::vector<long> plain =
            ScannerWalk(searcher, scratch.first(), scratch.last(), nullptr);
        cursor.Open();
        EXPECT_EQ(ScannerWalk(searcher, scratch.first(), scratch.last(), &cursor), plain)
            << "with a cursor at level " << SimdLevels::Name(level)
            << (content == &other ? ", in the buffer's second text" : "");
        cursor.Close();
      }
    }
  }
}

// The vector loop works in chunks of up to 16 blocks of 64 positions and searches the last 128
// bytes of a buffer in a padded copy: one string planted at every place around the first block's
// end, the chunks' ends, the copy's start and the buffer's end is found there, and only there,
// with lists long enough for each layout of the tables (a few strings, a union of buckets, the
// product of two views) and strings of either kind of bytes.
TEST(MultiLiteralSearcher, FindsAStringAtEveryPlaceAroundTheLoopsSeams) {
  struct Layout {
    const char* name;
    std::size_t count;
    bool high;
  };
  const std::vector<Layout> layouts = {{"few ASCII", 3, false},
                                       {"few high", 3, true},
                                       {"a union's worth of ASCII", 40, false},
                                       {"many high", 400, true},
                                       {"many of both", 400, false}};
  for (const Layout& layout : layouts) {
    // Distinct strings of 4 to 14 bytes that the filler below never holds, each ended by a byte
    // found nowhere else in them, so that none is a prefix of another. The one planted is among
    // the shortest, so that it also lies at the last place a string can.
    std::vector<std::string> literals;
    for (std::size_t i = 0; i < layout.count; ++i) {
      const char digit0 = layout.high ? static_cast<char>(0xB0) : '0';
      std::string literal = layout.high ? "\xD5\xC5" : "QQ";
      for (std::size_t n = i;; n /= 7) {
        literal += static_cast<char>(digit0 + n % 7);
        if (!layout.high && i % 2 == 1) literal += static_cast<char>(0xC8);  // of both kinds
        if (n < 7) break;
      }
      literal.append(i % 6, layout.high ? static_cast<char>(0xBF) : 'p');
      literal += layout.high ? static_cast<char>(0xFE) : '!';
      literals.push_back(literal);
    }
    const std::size_t plantedId = layout.count / 12 * 6;
    const std::string& planted = literals[plantedId];
    const std::size_t size = 2200;
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 70; ++at) places.push_back(at);
    for (std::size_t at = 1000; at < 1100; ++at) places.push_back(at);  // the first chunk's end
    for (std::size_t at = size - 200; at + planted.size() <= size; ++at) places.push_back(at);
    for (const SimdLevel level : Levels()) {
      const MultiLiteralSearcher searcher(literals, false, level);
      for (const std::size_t at : places) {
        SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(at) + ", level " +
                     SimdLevels::Name(level));
        std::string text(size, 'x');
        // A filler of both kinds of bytes.
        for (std::size_t i = 1; i < size; i += 7) text[i] = static_cast<char>(0xB3);
        text.replace(at, planted.size(), planted);
        const ExactBuffer buffer(text);
        const LiteralHit hit = searcher.Find(buffer.first(), buffer.last());
        ASSERT_EQ(hit.at - buffer.first(), static_cast<long>(at));
        EXPECT_EQ(hit.id, plantedId);
        EXPECT_EQ(searcher.Find(hit.at + 1, buffer.last()).at, buffer.last());
      }
    }
  }
}

// Workers share one searcher: it keeps no state of a search, so each finds what one thread does.
TEST(MultiLiteralSearcher, SharedByThreads) {
  // (Appended piece by piece: GCC 12 at -O3 warns of an overlapping copy in "k" + std::string.)
  std::vector<std::string> literals;
  for (int i = 0; i < 500; ++i) {
    std::string literal = std::to_string(i * 7919);
    literal.insert(literal.begin(), 'k');
    literal.append("\xD5\xC5");
    literals.push_back(literal);
  }
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text.append("row ").append(std::to_string(i * 7));
    if (i % 13 == 0) text.append(literals[i % 500]);
    text.append("\n");
  }
  const MultiLiteralSearcher searcher(literals);
  const ExactBuffer buffer(text);
  const Hits want = SearcherHits(searcher, buffer.first(), buffer.last());
  ASSERT_FALSE(want.at.empty());
  std::vector<Hits> got(4);
  std::vector<std::thread> threads;
  for (Hits& hits : got) {
    threads.emplace_back([&] { hits = SearcherHits(searcher, buffer.first(), buffer.last()); });
  }
  for (std::thread& t : threads) t.join();
  for (const Hits& hits : got) EXPECT_EQ(hits, want);
}

}  // namespace
}  // namespace lumvex
