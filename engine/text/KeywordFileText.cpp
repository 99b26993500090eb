#include "engine/text/KeywordFileText.h"

#include "engine/text/Utf16.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::u16string FromUtf16(std::string_view units, ByteOrder order) {
  std::u16string text;
  const bool oddByte = units.size() % 2 != 0;
  if (oddByte) units.remove_suffix(1);
  Utf16::DecodeSome(units, order, true, text);
  if (oddByte) text.push_back(Utf16::kReplacement);
  return text;
}

}  // namespace

std::u16string KeywordFileText::Decode(std::string_view bytes, const CodePage& legacy) {
  if (const auto order = Utf16::MarkOrder(bytes)) {
    return FromUtf16(bytes.substr(Utf16::kMarkSize), *order);
  }
  // The mark says UTF-8; in the legacy code page its bytes would only spoil the first keyword.
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  if (!Utf8::IsValid(bytes)) return legacy.Decode(bytes);
  std::u16string text;
  bool valid = true;
  Utf8::DecodeSome(bytes, true, text, valid);
  return text;
}

}  // namespace lumvex
