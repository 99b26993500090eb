// UTF-8 validation and decoding: the boundaries that separate valid from invalid text, and
// decoding in pieces that split characters.

#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace lumvex {
namespace {

struct ValidityCase {
  std::string bytes;
  bool valid;
};

TEST(Utf8, Validity) {
  const std::vector<ValidityCase> cases = {
      {"", true},
      {"plain ascii text, long enough for the word loop", true},
      {"\xC2\x80 \xDF\xBF", true},
      {"\xE0\xA0\x80 \xEF\xBF\xBF \xED\x9F\xBF", true},
      {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},
      {"中文中文中文中文中文中文", true},
      {"\x80", false},              // continuation without lead
      {"\xC0\x80", false},          // overlong NUL
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong three bytes
      {"\xED\xA0\x80", false},      // surrogate
      {"\xED\xBF\xBF", false},      // surrogate
      {"\xF0\x8F\xBF\xBF", false},  // overlong four bytes
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"中文中文\xE4\xB8", false},  // truncated at the end
      {"中文中文\xE4\xB8"
       "a中文",
       false},                            // truncated in the middle
      {"中文中文\xE4\xC8\xAD中", false},  // bad continuation in the CJK fast path
      {"\xFF", false},
  };
  for (const ValidityCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid);
    EXPECT_EQ(Utf8::IsValidPortable(c.bytes), c.valid);
    std::u16string out;
    bool valid = true;
    Utf8::DecodeSome(c.bytes, true, out, valid);
    EXPECT_EQ(valid, c.valid);
  }
}

// iconv's verdict, the reference for the vector and the portable validator.
bool IconvAcceptsUtf8(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string out(bytes.size() * 2 + 2, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  return rc != static_cast<std::size_t>(-1) && inLeft == 0;
}

TEST(Utf8, ValidatorsAgreeWithIconvOnRandomText) {
  // Pieces of valid and invalid UTF-8, so that both verdicts come up often and errors land at
  // every position of the 32-byte blocks.
  const std::vector<std::string> pieces = {"a",
                                           "abcdefgh",
                                           "\xC2\x80",
                                           "\xDF\xBF",
                                           "中",
                                           "\xE0\xA0\x80",
                                           "\xED\x9F\xBF",
                                           "\xEF\xBF\xBF",
                                           "\xF0\x90\x80\x80",
                                           "\xF4\x8F\xBF\xBF",
                                           "\x80",
                                           "\xBF",
                                           "\xC0\x80",
                                           "\xE0\x9F\xBF",
                                           "\xED\xA0\x80",
                                           "\xED\xBF\xBF",
                                           "\xF0\x8F\xBF\xBF",
                                           "\xF4\x90\x80\x80",
                                           "\xF8",
                                           "\xE4",
                                           "\xE4\xB8",
                                           "\xF0\x9F\x98",
                                           "\xFF",
                                           "\xC2"};
  std::mt19937 rng(11);
  int valid = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 40)(rng);
    const bool clean = rng() % 2 == 0;  // only the first ten pieces are valid on their own
    for (int i = 0; i < count; ++i) bytes += pieces[rng() % (clean ? 10 : pieces.size())];
    const bool expected = IconvAcceptsUtf8(bytes);
    valid += expected;
    ASSERT_EQ(Utf8::IsValid(bytes), expected) << round;
    ASSERT_EQ(Utf8::IsValidPortable(bytes), expected) << round;
  }
  EXPECT_GT(valid, 5000);
  EXPECT_LT(valid, 15000);
}

TEST(Utf8, DecodesInPiecesThatSplitCharacters) {
  const std::string text = "a中\xF0\x9F\x98\x80z";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    std::u16string out;
    bool valid = true;
    const std::size_t used = Utf8::DecodeSome(text.substr(0, cut), false, out, valid);
    Utf8::DecodeSome(text.substr(used), true, out, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(out, u"a中😀z") << "cut " << cut;
  }
}

TEST(Utf8, EncodeRefusesLoneSurrogates) {
  EXPECT_EQ(Utf8::Encode(u"a中😀"), std::optional<std::string>("a\xE4\xB8\xAD\xF0\x9F\x98\x80"));
  EXPECT_EQ(Utf8::Encode(std::u16string(1, u'\xD83D')), std::nullopt);
  EXPECT_EQ(Utf8::Encode(std::u16string(u"\xDE00x")), std::nullopt);
}

}  // namespace
}  // namespace lumvex
