#pragma once
// NamePattern: one part of a path with wildcards, matched against a folder entry's whole (long)
// name: * stands for any run of characters, none too, and ? for exactly one character. "*.*"
// stands for every name, with a dot or without, as Windows has always read it. Letter case is
// the caller's: only the system knows which letters it takes as the same, so the pattern and the
// names come folded to one case already.

#include <string>
#include <string_view>

namespace lumvex {

class NamePattern {
 public:
  // Whether `text` holds * or ?.
  static bool HasWildcards(std::string_view text);

  // `pattern` and the names below are UTF-8.
  explicit NamePattern(std::string pattern);

  bool Matches(std::string_view name) const;

 private:
  std::string pattern_;
};

}  // namespace lumvex
