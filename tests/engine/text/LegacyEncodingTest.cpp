// LegacyEncoder and LegacyDecoder: the bytes of each kind of code page (tables, and iconv where
// there are none) against iconv's own conversion, and text cut into pieces anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/CodePage.h"
#include "engine/text/CodePageImpl.h"
#include "engine/text/Iconv.h"
#include "engine/text/LegacyDecoder.h"
#include "engine/text/LegacyEncoder.h"
#include "engine/text/Utf8.h"

namespace lumvex {
namespace {

// What iconv makes of one character; none when it has no bytes for it.
std::optional<std::string> IconvBytes(Iconv& iconv, const std::string& character) {
  iconv.Reset();
  std::string out;
  std::size_t used = 0;
  if (iconv.ConvertBytes(character, out, used) != Iconv::Status::kDone) return std::nullopt;
  iconv.FlushBytes(out);
  return out;
}

// What iconv reads `bytes` as.
std::u16string IconvText(Iconv& iconv, const std::string& bytes) {
  iconv.Reset();
  std::u16string units;
  std::size_t used = 0;
  EXPECT_EQ(iconv.Convert(bytes, units, used), Iconv::Status::kDone);
  iconv.Flush(units);
  return units;
}

// The UTF-16 form of one code point.
std::u16string Units(char32_t cp) {
  if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
  return {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
          static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
}

// Every character of the Basic Multilingual Plane and of the plane of the rarer CJK characters,
// in every multi-byte code page records come in (with tables, and through iconv where there are
// none): written as bytes that read back as it, and as '?' only where iconv has no such bytes
// either (its one-way mappings, such as CP932's for the cent sign, read back as another
// character); and iconv's bytes for it read as iconv reads them, by the code page and by the
// decoder of a result in UTF-8, also where they are three or four bytes long.
struct PageCase {
  const char* name;
  bool tabled;  // else its characters of three and four bytes leave it to iconv
};

TEST(LegacyEncoding, EveryCharacterIsWrittenAndReadAsIconvDoes) {
  const std::vector<PageCase> pages = {
      {"GBK", true},     {"CP936", true},  {"GB18030", false}, {"BIG5", true},   {"CP932", true},
      {"EUC-JP", false}, {"EUC-KR", true}, {"CP949", true},    {"CP1252", true},
  };
  for (const auto& [name, tabled] : pages) {
    SCOPED_TRACE(name);
    const CodePage page = CodePage::Open(name);
    EXPECT_EQ(page.impl().tabled, tabled);
    LegacyEncoder encoder(page);
    LegacyDecoder decoder(page);
    Iconv toPage(Iconv::FromUtf8{}, name);
    Iconv fromPage(name);
    int wrong = 0;
    const auto fault = [&wrong](char32_t cp, const char* what, const std::string& bytes) {
      if (++wrong > 5) return;
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp) << " " << what << " "
                    << testing::PrintToString(bytes);
    };
    for (char32_t cp = 1; cp < 0x30000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      char utf8[4];
      const std::string character(utf8, Utf8::EncodeOne(cp, utf8));
      const std::u16string units = Units(cp);
      std::string out;
      std::size_t replaced = 0;
      encoder.EncodeSome(character, true, out, replaced);
      const std::optional<std::string> theirs = IconvBytes(toPage, character);
      const bool holds = theirs && page.Decode(*theirs) == units;
      // Through iconv a one-way mapping is written as iconv writes it (EUC-JP's ¥ as "\\").
      const bool oneWay = !holds && theirs && out == *theirs;
      const bool right = replaced == 1 ? out == "?" && !holds : page.Decode(out) == units || oneWay;
      if (!right) fault(cp, "written as", out);
      if (!theirs) continue;
      const std::u16string read = IconvText(fromPage, *theirs);
      if (page.Decode(*theirs) != read) fault(cp, "read wrongly from", *theirs);
      std::string decoded;
      decoder.DecodeSome(*theirs, true, decoded);
      if (decoded != Utf8::Encode(read)) fault(cp, "read into UTF-8 wrongly from", *theirs);
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Converts `text` in two pieces cut at `cut`, carrying what a step leaves over into the next, as
// the result's encoder does; `step(bytes, final, out)` answers how many bytes it used.
template <typename Step>
std::string InTwoPieces(const Step& step, std::string_view text, std::size_t cut) {
  std::string out;
  std::string carry;
  for (const bool final : {false, true}) {
    carry += final ? text.substr(cut) : text.substr(0, cut);
    carry.erase(0, step(carry, final, out));
  }
  EXPECT_EQ(carry, "");
  return out;
}

struct ConversionCase {
  const char* page;
  bool encode;  // UTF-8 into the page, else the page into UTF-8
  std::string text;
  std::string converted;
  std::size_t replaced;  // characters written as '?'
};

// Code pages with tables (GBK) and without (GB18030 with its four-byte characters, EUC-JISX0213
// and EUC-JP with their three-byte ones, all through iconv), each text cut at every place.
TEST(LegacyEncoding, ConvertsTextCutAnywhere) {
  const std::vector<ConversionCase> cases = {
      {"GBK", true, "a苹\xF0\x9F\x98\x80\xC5\x91\xFF", "a\xC6\xBB???", 3},
      {"GBK", true, "a\xE8\x8B", "a?", 1},
      {"GB18030", true, "a\xF0\x9F\x98\x80苹", "a\x94\x39\xFC\x36\xC6\xBB", 0},
      {"EUC-JISX0213", true, "a丂\xF0\x9F\x98\x80ｶ\xFF", "a\x8F\xA1\xA2?\x8E\xB6?", 2},
      {"EUC-JP", true, "a丂亜", "a\x8F\xB0\xA1\xB0\xA1", 0},
      {"GBK", false, "a\xC6\xBB\x81\x7F", "a苹\xEF\xBF\xBD\x7F", 0},
      {"GB18030", false, "a\x94\x39\xFC\x36\xC6\xBB", "a\xF0\x9F\x98\x80苹", 0},
      {"EUC-JISX0213", false, "a\x8F\xA1\xA2\x8E\xB6", "a丂ｶ", 0},
      {"EUC-JP", false, "a\x8F\xB0\xA1\xB0\xA1", "a丂亜", 0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::string(c.page) + (c.encode ? " from " : " into ") + "UTF-8: " + c.text);
    const CodePage page = CodePage::Open(c.page);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      SCOPED_TRACE(cut);
      std::size_t replaced = 0;
      std::string out;
      if (c.encode) {
        LegacyEncoder encoder(page);
        out = InTwoPieces(
            [&](std::string_view bytes, bool final, std::string& into) {
              return encoder.EncodeSome(bytes, final, into, replaced);
            },
            c.text, cut);
      } else {
        LegacyDecoder decoder(page);
        out = InTwoPieces([&](std::string_view bytes, bool final,
                              std::string& into) { return decoder.DecodeSome(bytes, final, into); },
                          c.text, cut);
      }
      EXPECT_EQ(out, c.converted);
      EXPECT_EQ(replaced, c.replaced);
    }
  }
}

}  // namespace
}  // namespace lumvex
