#include "engine/text/KeywordFileText.h"

#include <algorithm>

#include "engine/text/Utf16.h"
#include "engine/text/Utf8.h"
#include "engine/text/Utf8Evidence.h"

namespace lumvex {

namespace {

std::u16string FromUtf16(std::string_view units, ByteOrder order) {
  std::u16string text;
  const bool oddByte = units.size() % 2 != 0;
  if (oddByte) units.remove_suffix(1);
  Utf16::DecodeSome(units, order, true, text);
  if (oddByte) text.push_back(Utf16::kReplacement);
  return text;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string text;
  bool valid = true;
  Utf8::DecodeSome(bytes, true, text, valid);
  return text;
}

// The next line of `text` from `at` with its line break (a CR or an LF, as keyword lists are cut);
// `at` moves past it.
std::u16string_view NextLine(std::u16string_view text, std::size_t& at) {
  const std::size_t end = std::min(text.find_first_of(u"\r\n", at), text.size() - 1) + 1;
  const std::u16string_view line = text.substr(at, end - at);
  at = end;
  return line;
}

// Both readings of a list, line for line, each line's readable one in `text`: the UTF-8 reading
// when the legacy code page can store all of it (李四 in UTF-8 reads as GBK 鏉庡洓, but 李四 is
// what a GBK user may have typed), else the legacy one (姚志强 in GBK reads as UTF-8 "Ҧ־ǿ", which
// GBK cannot store). Readings that do not line up are left as they are.
KeywordFileText LineByLine(std::u16string legacyText, std::u16string utf8Text,
                           const CodePage& legacy) {
  KeywordFileText both;
  std::size_t inLegacy = 0;
  std::size_t inUtf8 = 0;
  while (inLegacy < legacyText.size() && inUtf8 < utf8Text.size()) {
    const std::u16string_view fromLegacy = NextLine(legacyText, inLegacy);
    const std::u16string_view fromUtf8 = NextLine(utf8Text, inUtf8);
    const bool utf8First = legacy.FirstUnstorable(fromUtf8).empty();
    both.text.append(utf8First ? fromUtf8 : fromLegacy);
    both.other.append(utf8First ? fromLegacy : fromUtf8);
  }
  if (inLegacy != legacyText.size() || inUtf8 != utf8Text.size()) {
    return {std::move(legacyText), std::move(utf8Text)};
  }
  return both;
}

}  // namespace

KeywordFileText KeywordFileText::Decode(std::string_view bytes, const CodePage& legacy) {
  if (const auto order = Utf16::MarkOrder(bytes)) {
    return {FromUtf16(bytes.substr(Utf16::kMarkSize), *order), {}};
  }
  // The mark says UTF-8; in the legacy code page its bytes would only spoil the first keyword.
  const bool marked = bytes.starts_with(Utf8Evidence::kMark);
  if (marked) bytes.remove_prefix(Utf8Evidence::kMark.size());
  if (!Utf8::IsValid(bytes)) return {legacy.Decode(bytes), {}};
  if (marked || Utf8Evidence::Enough(bytes) || !legacy.Decodes(bytes)) {
    return {FromUtf8(bytes), {}};
  }
  KeywordFileText both = LineByLine(legacy.Decode(bytes), FromUtf8(bytes), legacy);
  if (both.other == both.text) both.other.clear();  // ASCII alone reads alike
  return both;
}

}  // namespace lumvex
