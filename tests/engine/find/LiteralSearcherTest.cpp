// LiteralSearcher: the first place and the strings there, for one keyword (searched alone) and for
// many, in bytes and in UTF-16 units, at every vector level the processor runs. The texts put
// their hits past the first vector blocks, behind look-alikes: other letter cases, and UTF-16
// units whose bytes spell the keyword off a unit boundary.

#include "engine/find/LiteralSearcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Levels.h"

namespace lumvex {
namespace {

using test::Levels;

std::string Le(std::u16string_view text) { return Utf16::Encode(text, ByteOrder::kLittleEndian); }
std::string Be(std::u16string_view text) { return Utf16::Encode(text, ByteOrder::kBigEndian); }

// 40 units of 中, then 0x6100 0x6200 0x4100: in little-endian order their bytes from the first
// unit's second byte are those of "ab", then "ab" itself.
const std::u16string kOffBoundary = std::u16string(40, u'中') + u"\x6100\x6200\x4100" + u"ab";

TEST(LiteralSearcher, FirstPlaceAndTheStringsThere) {
  const std::string filler(90, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> literals;
    LiteralSearcher::Shape shape;
    std::string text;
    long at;  // -1: none
    std::vector<std::uint32_t> ids;
  };
  const std::vector<Case> cases = {
      {"one keyword, its GBK form first",
       {"\xD5\xC5\xC8\xFD", "\xE5\xBC\xA0\xE4\xB8\x89"},
       {.oneKeyword = true, .foldCase = false, .utf16 = std::nullopt},
       filler + "\xD5\xC5\xC8 \xE5\xBC\xA0\xE4\xB8\x89",
       94,
       {1}},
      {"one keyword with case kept passes its other case",
       {"abc"},
       {.oneKeyword = true, .foldCase = false, .utf16 = std::nullopt},
       filler + "ABC abc",
       94,
       {0}},
      {"one keyword with case folded finds its other case",
       {"abc"},
       {.oneKeyword = true, .foldCase = true, .utf16 = std::nullopt},
       filler + "aBc abc",
       90,
       {0}},
      {"two keywords, the later string first",
       {"bcd", "abc"},
       {.oneKeyword = false, .foldCase = false, .utf16 = std::nullopt},
       filler + "abcd",
       90,
       {1}},
      {"nothing found",
       {"abd"},
       {.oneKeyword = true, .foldCase = false, .utf16 = std::nullopt},
       filler + "abc",
       -1,
       {}},
      {"one UTF-16 keyword only on a unit boundary",
       {Le(u"ab")},
       {.oneKeyword = true, .foldCase = false, .utf16 = ByteOrder::kLittleEndian},
       Le(kOffBoundary),
       2 * 43,
       {0}},
      {"one UTF-16 keyword in big-endian order",
       {Be(u"ab")},
       {.oneKeyword = true, .foldCase = false, .utf16 = ByteOrder::kBigEndian},
       Be(kOffBoundary),
       2 * 43,
       {0}},
      {"many UTF-16 keywords only on a unit boundary",
       {Le(u"zz"), Le(u"ab")},
       {.oneKeyword = false, .foldCase = false, .utf16 = ByteOrder::kLittleEndian},
       Le(kOffBoundary),
       2 * 43,
       {1}},
      {"UTF-16 keywords with case folded only on a unit boundary",
       {Le(u"ab")},
       {.oneKeyword = true, .foldCase = true, .utf16 = ByteOrder::kLittleEndian},
       Le(kOffBoundary),
       2 * 43,
       {0}},
  };
  for (const SimdLevel level : Levels()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at level " + SimdLevels::Name(level));
      const LiteralSearcher searcher(c.literals, c.shape, level);
      const char* first = c.text.data();
      const char* last = first + c.text.size();
      const char* hit = searcher.Find(first, last);
      ASSERT_EQ(hit == last ? -1 : hit - first, c.at);
      if (hit == last) continue;
      std::vector<std::uint32_t> ids;
      searcher.ForEachAt(hit, last, [&](std::uint32_t id) { ids.push_back(id); });
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(ids, c.ids);
    }
  }
}

}  // namespace
}  // namespace lumvex
