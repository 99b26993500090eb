#include "engine/workbook_out/CellText.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// `text` begins with "_xHHHH_": Excel would read it as an escape.
bool LooksEscaped(std::string_view text) {
  return text.size() >= 7 && text[0] == '_' && (text[1] == 'x' || text[1] == 'X') &&
         IsHex(text[2]) && IsHex(text[3]) && IsHex(text[4]) && IsHex(text[5]) && text[6] == '_';
}

// The length of the character valid UTF-8 begins with at `lead`.
std::size_t LengthOf(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  return lead < 0xF0 ? 3 : 4;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An ASCII byte written as it stands.
bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return false;
  if (byte < 0x20) return byte == '\t' || byte == '\n';
  return byte != '&' && byte != '<' && byte != '>' && byte != '_';
}

// Characters XML 1.0 cannot hold, even as references: C0 controls but tab, LF and CR, and the
// noncharacters U+FFFE and U+FFFF (EF BF BE, EF BF BF).
bool NeedsExcelEscape(std::string_view character) {
  if (character.size() == 1) {
    const char c = character[0];
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
  }
  return character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
}

// _xHHHH_ for the character of one to three bytes of valid UTF-8.
void AppendEscape(std::string& to, std::string_view character) {
  char32_t c = static_cast<unsigned char>(character[0]);
  if (character.size() == 3) {
    c = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(character[1]) & 0x3F) << 6) |
        (static_cast<unsigned char>(character[2]) & 0x3F);
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  to += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) to.push_back(kHex[(c >> shift) & 0xF]);
  to.push_back('_');
}

}  // namespace

void CellText::Append(std::string_view utf8) {
  const std::size_t room = kMostBytes - raw_.size();
  if (utf8.size() > room) cut_ = true;
  raw_.append(utf8.substr(0, std::min(room, utf8.size())));
}

void CellText::Clear() {
  raw_.clear();
  xml_.clear();
  cut_ = false;
  edgeSpace_ = false;
}

// Runs of ASCII that need no escape are copied as they stand; the rest goes one character at a
// time. Bytes that are no UTF-8 become U+FFFD first.
void CellText::End() {
  xml_.clear();
  std::string displayable;
  if (!Utf8::IsValid(raw_)) displayable = Utf8::Displayable(raw_);
  const std::string_view text = displayable.empty() ? std::string_view(raw_) : displayable;
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t units = 0;
  while (p < end) {
    const char* run = p;
    while (p < end && units < kMostUnits && IsPlain(*p)) {
      ++p;
      ++units;
    }
    xml_.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const std::size_t length = LengthOf(static_cast<unsigned char>(*p));
    const std::size_t width = length == 4 ? 2 : 1;  // a pair of UTF-16 code units
    if (units + width > kMostUnits || length > static_cast<std::size_t>(end - p)) {
      cut_ = true;
      break;
    }
    units += width;
    Escape(std::string_view(p, length), std::string_view(p, static_cast<std::size_t>(end - p)));
    p += length;
  }
  // White space is ASCII: the first byte and the last one kept tell.
  edgeSpace_ = p > text.data() && (IsSpace(static_cast<unsigned char>(text.front())) ||
                                   IsSpace(static_cast<unsigned char>(p[-1])));
}

void CellText::Escape(std::string_view character, std::string_view rest) {
  switch (character[0]) {
    case '&':
      xml_ += "&amp;";
      return;
    case '<':
      xml_ += "&lt;";
      return;
    case '>':
      xml_ += "&gt;";
      return;
    case '\r':
      xml_ += "&#13;";  // a parser turns a CR as it stands into LF
      return;
    case '_':
      if (LooksEscaped(rest)) {
        xml_ += "_x005F_";
        return;
      }
      break;
    default:
      if (NeedsExcelEscape(character)) {
        AppendEscape(xml_, character);
        return;
      }
  }
  xml_ += character;
}

}  // namespace lumvex
