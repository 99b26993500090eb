// Iconv: where a conversion stops and why, into a growing string and into a fixed array (the
// code page tables are built from the latter, so a wrong count there corrupts every table).

#include "engine/text/Iconv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumvex {
namespace {

// Two table-driven tests put byte strings through Iconv and compare the status, the bytes used and
// the UTF-16 text. The first gives ConvertInto an output array of chosen size, the second lets
// Convert append to a string that already holds a unit. Each case opens its own Iconv, so no
// conversion state passes between cases. Where a conversion stops early, the used count ends
// before the character that did not convert.
struct IntoCase {
  const char* name;
  const char* page;
  std::string bytes;
  std::size_t room;  // units in the output array
  Iconv::Status status;
  std::size_t used;
  std::u16string text;
};

TEST(Iconv, ConvertIntoStopsWhereTheInputOrTheRoomEnds) {
  // Room counts UTF-16 units, not characters: 😀 is four GB18030 bytes but two units, so it fits
  // alone in a room of 2, while after an "a" the call stops with one byte used.
  const std::vector<IntoCase> cases = {
      {"all of it", "GBK",
       "\xD5\xC5\xC8\xFD"
       "a",
       8, Iconv::Status::kDone, 5, u"张三a"},
      {"room for exactly all", "GBK", "ab", 2, Iconv::Status::kDone, 2, u"ab"},
      {"out of room", "GBK", "abc", 2, Iconv::Status::kFull, 2, u"ab"},
      {"out of room inside a pair", "GBK", "a\xD5\xC5", 1, Iconv::Status::kFull, 1, u"a"},
      {"an invalid pair", "GBK",
       "a\x81\x30"
       "b",
       8, Iconv::Status::kInvalid, 1, u"a"},
      {"an invalid pair first", "GBK", "\x81\x30", 8, Iconv::Status::kInvalid, 0, u""},
      {"a lead byte at the end", "GBK", "ab\xD5", 8, Iconv::Status::kIncomplete, 2, u"ab"},
      {"two units for one character", "GB18030", "\x94\x39\xFC\x36", 2, Iconv::Status::kDone, 4,
       u"😀"},
      {"no room for the second unit", "GB18030", "a\x94\x39\xFC\x36", 2, Iconv::Status::kFull, 1,
       u"a"},
  };
  for (const IntoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Iconv iconv(c.page);
    std::vector<char16_t> out(c.room + 1, u'#');  // one unit past the room must stay untouched
    // No case expects 99, so a count that ConvertInto left unset would show, also where 0 is
    // right.
    std::size_t used = 99;
    std::size_t written = 99;
    const Iconv::Status status =
        iconv.ConvertInto(c.bytes, std::span<char16_t>(out.data(), c.room), used, written);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(std::u16string(out.data(), written), c.text);
    EXPECT_EQ(out[c.room], u'#');
  }
}

TEST(Iconv, ConvertAppendsAcrossItsChunks) {
  struct Case {
    const char* name;
    std::string bytes;
    Iconv::Status status;
    std::size_t used;
    std::u16string text;
  };
  // Both inputs are 3000 bytes, but the pairs give only 1500 units, so bytes used and units
  // written cannot be confused unnoticed.
  const std::string many(3000, 'a');
  std::string names;
  for (int i = 0; i < 1500; ++i) names += "\xD5\xC5";
  const std::vector<Case> cases = {
      {"longer than a chunk", many, Iconv::Status::kDone, 3000, std::u16string(3000, u'a')},
      {"pairs over several chunks", names, Iconv::Status::kDone, 3000, std::u16string(1500, u'张')},
      {"an invalid byte after a chunk",
       many + "\xFF"
              "b",
       Iconv::Status::kInvalid, 3000, std::u16string(3000, u'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Iconv iconv("GBK");
    std::u16string out = u"x";  // appended to, not replaced
    std::size_t used = 0;
    EXPECT_EQ(iconv.Convert(c.bytes, out, used), c.status);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(out, u"x" + c.text);
  }
}

}  // namespace
}  // namespace lumvex
