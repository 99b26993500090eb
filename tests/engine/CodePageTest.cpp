// Code pages: table decoding agrees with iconv, undecodable bytes become U+FFFD, and the byte
// forms the prefilter relies on are found only where they are the one form of a character.

#include "engine/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "engine/CodePageImpl.h"
#include "engine/Iconv.h"

namespace lumvex {
namespace {

struct DecodeCase {
  const char* page;
  std::string bytes;
  std::u16string text;
};

TEST(CodePage, Decode) {
  const std::vector<DecodeCase> cases = {
      {"GBK", "\xD5\xC5\xC8\xFD,1", u"张三,1"},
      {"GBK", "\x80", u"€"},
      {"GBK",
       "\xFF"
       "a",
       u"\uFFFD"
       "a"},
      {"GBK", "a\xD5", u"a\uFFFD"},  // lead byte at the end
      {"GBK", "\xD5\x30",
       u"\uFFFD"
       "0"},  // invalid pair: the second byte stands alone
      {"CP1252", "\x80\xE9\x81", u"€é\uFFFD"},
      {"BIG5", "\xA4\xA4\xA4\xE5", u"中文"},
      {"GB18030", "\x94\x39\xFC\x36", u"😀"},  // four bytes: decoded by iconv
      // An incomplete character costs one byte; what follows is decoded on its own.
      {"GB18030", "a\x94\x39",
       u"a\uFFFD"
       "9"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.bytes);
    EXPECT_EQ(CodePage::Open(c.page).Decode(c.bytes), c.text);
  }
}

TEST(CodePage, UnknownNameIsRejected) {
  EXPECT_THROW(CodePage::Open("NO-SUCH-CHARSET"), std::invalid_argument);
}

TEST(CodePage, TablesAgreeWithIconvOnValidText) {
  for (const char* name : {"GBK", "BIG5", "CP932", "CP949", "CP1251"}) {
    const CodePage page = CodePage::Open(name);
    ASSERT_TRUE(page.impl().tabled) << name;
    // Random valid text: characters taken from the tables themselves.
    std::mt19937 rng(3);
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
      const unsigned b = rng() % 256;
      if (!page.impl().lead[b]) {
        if (page.impl().single[b] != CodePage::Impl::kNone) bytes += static_cast<char>(b);
        continue;
      }
      const unsigned trail = rng() % 256;
      if (page.impl().pairs[b << 8 | trail] == CodePage::Impl::kNone) continue;
      bytes += static_cast<char>(b);
      bytes += static_cast<char>(trail);
    }
    Iconv iconv(name);
    std::u16string expected;
    std::size_t used = 0;
    ASSERT_EQ(iconv.Convert(bytes, expected, used), Iconv::Status::kDone) << name;
    EXPECT_EQ(page.Decode(bytes), expected) << name;
  }
}

struct FormCase {
  const char* page;
  std::u16string text;
  std::optional<std::string> bytes;
};

TEST(CodePage, UniqueBytes) {
  const std::vector<FormCase> cases = {
      {"GBK", u"张三a",
       "\xD5\xC5\xC8\xFD"
       "a"},
      {"GBK", u"😀", std::nullopt},         // GBK has no such character
      {"GBK", u"\uFFFD", std::nullopt},    // every undecodable byte gives it
      {"GB18030", u"张三", std::nullopt},  // no tables
      // In CP932, ¬ (U+FFE2) is stored both as 81 CA and as EE F9 / FA 54.
      {"CP932", u"\uFFE2", std::nullopt},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(CodePage::Open(c.page).impl().UniqueBytes(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace lumvex
