// Code pages: table decoding agrees with iconv, undecodable bytes become U+FFFD, and the byte
// forms the prefilter relies on are found only where they are the one form of a character.

#include "engine/text/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/text/CodePageImpl.h"
#include "engine/text/Iconv.h"
#include "engine/text/UnsuitableCodePage.h"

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

struct DecodesCase {
  const char* page;
  std::string bytes;
  bool decodes;
};

// Whether every byte is part of a character, asked of a whole text and of the same text fed in
// two pieces cut at every place (a long line checked piece by piece), with tables and with iconv.
TEST(CodePage, TellsWhetherBytesDecodeWhole) {
  const std::vector<DecodesCase> cases = {
      {"GBK", "1,\xD2\xA6\xD6\xBE\xC7\xBF,139", true},  // 1,姚志强,139
      {"GBK", "20240101,王秀英", false},                // UTF-8: its GBK pairs end in a lone byte
      {"GBK", "1,王五", true},                          // UTF-8 that happens to read as GBK
      {"GBK", "a\xD5", false},                          // a lead byte at the end
      {"GBK", "\xD5\x30\xD5\xC5", false},               // an invalid pair before a valid one
      {"GBK", "\xFF", false},
      {"GBK", "", true},
      {"BIG5", "\xA4\xA4\xA4\xE5", true},
      {"GB18030", "\x94\x39\xFC\x36,\xD5\xC5", true},  // four bytes and two: decoded by iconv
      {"GB18030", "\x94\x39\xFC", false},              // four bytes cut at the end
      {"GB18030", "\x94\x39\xFC\x36\xFF,", false},
  };
  for (const DecodesCase& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.bytes);
    const CodePage page = CodePage::Open(c.page);
    const CodePage::Impl& impl = page.impl();
    std::unique_ptr<Iconv> stream;
    if (!impl.tabled) stream = std::make_unique<Iconv>(c.page);
    EXPECT_EQ(impl.Decodes(c.bytes, stream.get()), c.decodes);
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      if (stream) stream->Reset();
      bool clean = true;
      const std::size_t used = impl.CheckSome(c.bytes.substr(0, cut), false, clean, stream.get());
      ASSERT_LE(used, cut);
      impl.CheckSome(c.bytes.substr(used), true, clean, stream.get());
      EXPECT_EQ(clean, c.decodes);
    }
  }
}

TEST(CodePage, UnknownNameIsRejected) {
  EXPECT_THROW(CodePage::Open("NO-SUCH-CHARSET"), std::invalid_argument);
}

// Lines are cut at the bytes of CR and LF: a set that stores them, or the letters, otherwise in
// any state is refused by name; the sets that keep them open, with or without tables.
TEST(CodePage, RefusesSetsThatDoNotKeepAsciiBytes) {
  for (const char* name :
       {"UTF-16", "UTF-16LE", "UTF-16BE", "UCS-2", "UTF-32", "IBM037", "IBM930", "ISO-2022-JP",
        "ISO-2022-JP-3", "ISO-2022-KR", "ISO-2022-CN", "ISO-2022-CN-EXT", "UTF-7", "UTF-7-IMAP"}) {
    SCOPED_TRACE(name);
    try {
      CodePage::Open(name);
      ADD_FAILURE() << "opened";
    } catch (const UnsuitableCodePage& e) {
      EXPECT_EQ(e.Name(), name);
      EXPECT_EQ(std::string(e.what()).rfind(std::string(name) + " cannot serve", 0), 0u)
          << e.what();
    }
  }
  for (const char* name : {"GBK", "GB18030", "BIG5", "BIG5-HKSCS", "EUC-JP", "CP932", "CP949",
                           "CP1252", "CP1258", "KOI8-R", "UTF-8"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(CodePage::Open(name));
  }
}

// What iconv makes of `bytes` alone: the one UTF-16 unit, or kNone.
char16_t IconvUnit(Iconv& iconv, std::string_view bytes) {
  iconv.Reset();
  std::u16string out;
  std::size_t used = 0;
  const Iconv::Status status = iconv.Convert(bytes, out, used);
  return status == Iconv::Status::kDone && out.size() == 1 ? out[0] : CodePage::Impl::kNone;
}

// The tables are filled a row at a time; every entry must still be what iconv says about
// that byte or pair alone.
TEST(CodePage, TablesAgreeWithIconvOnEverySequence) {
  for (const char* name : {"GBK", "BIG5", "CP932", "EUC-KR", "CP949", "CP1251"}) {
    SCOPED_TRACE(name);
    const CodePage page = CodePage::Open(name);
    const CodePage::Impl& impl = page.impl();
    ASSERT_TRUE(impl.tabled);
    Iconv iconv(name);
    int pairs = 0;
    for (int b = 0; b < 256; ++b) {
      const char lead = static_cast<char>(b);
      if (!impl.lead[b]) {
        EXPECT_EQ(impl.single[b], IconvUnit(iconv, std::string_view(&lead, 1))) << b;
        continue;
      }
      for (int t = 0; t < 256; ++t) {
        const char pair[2] = {lead, static_cast<char>(t)};
        const char16_t unit = IconvUnit(iconv, std::string_view(pair, 2));
        ASSERT_EQ(impl.pairs[b << 8 | t], unit) << b << " " << t;
        pairs += unit != CodePage::Impl::kNone;
      }
    }
    if (std::string(name) != "CP1251") {
      EXPECT_GT(pairs, 5000);  // the double-byte rows are really there
    }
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
      {"CP1252", u"é€", "\xE9\x80"},
      {"CP1252", u"a中", std::nullopt},  // one missing character spoils the whole form
      {"GBK", u"", ""},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(CodePage::Open(c.page).impl().UniqueBytes(c.text), c.bytes);
  }
}

struct UnstorableCase {
  const char* page;
  std::u16string text;
  std::u16string first;  // the first character the page cannot store, empty for none
};

TEST(CodePage, FirstUnstorableCharacter) {
  const std::vector<UnstorableCase> cases = {
      {"CP1252", u"abc é€", u""},
      {"CP1252", u"a中b文", u"中"},
      {"GBK", u"张三,1", u""},
      {"GBK", u"张😀三", u"😀"},  // a pair stays whole
      {"GB18030", u"😀", u""},   // no tables: iconv's encoder tells
      {"EUC-JP", u"丂亜张", u"张"},
      {"EUC-JP", u"a😀", u"😀"},
      {"EUC-JP", u"\xD800x", u"\xD800"},  // a lone surrogate
      {"CP1251", u"Жx\uFFFD", u"\uFFFD"},
  };
  for (const UnstorableCase& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(CodePage::Open(c.page).FirstUnstorable(c.text), c.first);
  }
}

// A keyword of every CJK character in GBK at once gets the same bytes as each character alone.
TEST(CodePage, UniqueBytesOfALongTextAreThoseOfItsCharacters) {
  const CodePage page = CodePage::Open("GBK");
  std::u16string text;
  std::string expected;
  for (char16_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
    const std::optional<std::string> one = page.impl().UniqueBytes(std::u16string(1, unit));
    if (!one) continue;
    text += unit;
    expected += *one;
    ASSERT_EQ(page.Decode(*one), std::u16string(1, unit));
  }
  ASSERT_GT(text.size(), 20000u);
  EXPECT_EQ(page.impl().UniqueBytes(text), expected);
}

}  // namespace
}  // namespace lumvex
