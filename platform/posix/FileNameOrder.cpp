#include "platform/common/FileNameOrder.h"

#include <cstring>
#include <string>

namespace lumvex {

namespace {

// A name is compared piece by piece: each "." on its own (so "a.txt" comes before "a1.txt" and
// "a-b.txt"), runs of digits by their number, and the text between them by the locale's
// collation. Of two different kinds of piece, a full stop comes first, then a number, then text.
// The key writes each piece so that comparing keys byte by byte gives that order: its kind, then
// for a number the count of its digits (leading zeros aside) in four bytes and the digits, for
// text its collation key (strxfrm, which holds no NUL) and a NUL, which sorts before any byte
// that could stand in another key's text at that place.
enum Kind : char { kDot = 1, kDigits = 2, kText = 3 };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Kind KindOf(char c) {
  if (c == '.') return kDot;
  return IsDigit(c) ? kDigits : kText;
}

// Takes the next piece off the front of `name` (not empty).
std::string_view NextPiece(std::string_view& name, Kind& kind) {
  kind = KindOf(name.front());
  std::size_t length = 1;
  if (kind != kDot) {
    while (length < name.size() && KindOf(name[length]) == kind) ++length;
  }
  const std::string_view piece = name.substr(0, length);
  name.remove_prefix(length);
  return piece;
}

void AppendNumber(std::string_view digits, std::string& key) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  const auto count = static_cast<std::uint32_t>(digits.size());
  for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((count >> shift) & 0xFF);
  key += digits;
}

void AppendText(std::string_view text, std::string& key) {
  const std::string piece(text);
  const std::size_t size = std::strxfrm(nullptr, piece.c_str(), 0);
  std::string transformed(size + 1, '\0');
  std::strxfrm(transformed.data(), piece.c_str(), transformed.size());
  transformed.resize(size);
  key += transformed;
  key += '\0';
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

FileNameOrder::FileNameOrder(std::string_view name) : name_(name) {
  while (!name.empty()) {
    Kind kind;
    const std::string_view piece = NextPiece(name, kind);
    key_ += kind;
    if (kind == kDigits) AppendNumber(piece, key_);
    if (kind == kText) AppendText(piece, key_);
  }
}

int FileNameOrder::CompareTo(const FileNameOrder& other) const {
  const int order = key_.compare(other.key_);
  // "01" and "1", or names the collation does not tell apart: their bytes decide.
  return Sign(order != 0 ? order : name_.compare(other.name_));
}

}  // namespace lumvex
