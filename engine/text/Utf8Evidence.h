#pragma once
// Utf8Evidence: when bytes that are valid UTF-8 are taken for UTF-8 text rather than for legacy
// text that passes for UTF-8 by chance. A short GBK row is valid UTF-8 about one time in fifty
// (姚志强 in GBK reads as "Ҧ־ǿ"); eight characters beyond ASCII in a row make such a chance
// about one in 30,000. So UTF-8 text begins with the UTF-8 mark, or holds eight such characters.
// Record files and keyword files are told apart by the same rule.

#include <cstddef>
#include <string_view>

namespace lumvex {

class Utf8Evidence {
 public:
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  static constexpr std::size_t kCharacters = 8;

  // Whether `valid`, valid UTF-8 (or the start of it), holds kCharacters characters beyond ASCII.
  static bool Enough(std::string_view valid);
};

}  // namespace lumvex
