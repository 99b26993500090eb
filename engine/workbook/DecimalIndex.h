#pragma once
// DecimalIndex: the unsigned decimal number of an index attribute or value (a row number, a style
// or shared-string index), read without std::from_chars's generality: these come by the
// million, and are short.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumvex {

// The number `text` spells (1 to 18 digits, spaces around allowed), or nothing.
inline std::optional<std::uint64_t> ParseDecimalIndex(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace lumvex
