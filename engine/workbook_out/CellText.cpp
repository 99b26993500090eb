#include "engine/workbook_out/CellText.h"

#include <algorithm>

namespace lumvex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// `text` begins with "_xHHHH_": Excel would read it as an escape.
bool LooksEscaped(std::string_view text) {
  return text.size() >= 7 && text[0] == '_' && (text[1] == 'x' || text[1] == 'X') &&
         IsHex(text[2]) && IsHex(text[3]) && IsHex(text[4]) && IsHex(text[5]) && text[6] == '_';
}

// The character UTF-8 `text` begins with and its length in bytes; U+FFFD and 1 for a byte that
// begins no valid sequence (overlong forms, surrogates and values past U+10FFFF included).
char32_t Decode(std::string_view text, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t need = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  if (text.size() <= need) return kReplacement;
  for (std::size_t i = 1; i <= need; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  length = need + 1;
  return c;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An ASCII byte written as it stands.
bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return false;
  if (byte < 0x20) return byte == '\t' || byte == '\n';
  return byte != '&' && byte != '<' && byte != '>' && byte != '_';
}

// Characters XML 1.0 cannot hold, even as references.
bool NeedsExcelEscape(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

void AppendEscape(std::string& to, char32_t c) {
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
// time.
void CellText::End() {
  xml_.clear();
  const char* p = raw_.data();
  const char* const end = p + raw_.size();
  std::size_t units = 0;
  while (p < end) {
    const char* run = p;
    while (p < end && units < kMostUnits && IsPlain(*p)) {
      ++p;
      ++units;
    }
    xml_.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    std::size_t length = 0;
    const char32_t c = Decode(rest, length);
    const std::size_t width = c >= 0x10000 ? 2 : 1;
    if (units + width > kMostUnits) {
      cut_ = true;
      break;
    }
    units += width;
    Escape(c, c == kReplacement && length == 1 ? kReplacementBytes : rest.substr(0, length), rest);
    p += length;
  }
  // White space is ASCII: the first byte and the last one kept tell.
  edgeSpace_ = p > raw_.data() && (IsSpace(static_cast<unsigned char>(raw_.front())) ||
                                   IsSpace(static_cast<unsigned char>(p[-1])));
}

void CellText::Escape(char32_t c, std::string_view bytes, std::string_view rest) {
  switch (c) {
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
      if (NeedsExcelEscape(c)) {
        AppendEscape(xml_, c);
        return;
      }
  }
  xml_ += bytes;
}

}  // namespace lumvex
