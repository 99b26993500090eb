#pragma once
// KeywordArgument: a keyword as the scanner wants it, from a UTF-8 command-line argument: decoded
// to UTF-16 and trimmed the way the window trims its keyword field (leading and trailing code units
// of 32 or less removed).

#include <string>
#include <string_view>

namespace lumvex {

class KeywordArgument {
 public:
  // The KEYWORD argument. Throws UsageError when it is not valid UTF-8 or nothing is left after
  // trimming.
  static std::u16string Decode(std::string_view utf8);
  // The text of an argument, untrimmed (a -e keyword, which the list trims and drops when blank).
  // Throws UsageError when it is not valid UTF-8.
  static std::u16string Text(std::string_view utf8);
};

}  // namespace lumvex
