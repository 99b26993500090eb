#include "cli/NamePattern.h"

#include <cstddef>
#include <utility>

namespace lumvex {

namespace {

// The bytes of the UTF-8 character that starts at `at`: ? takes a whole character, never a part
// of one. A stray continuation byte counts as a character of its own.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > text.size() - at) length = text.size() - at;
  return length;
}

}  // namespace

bool NamePattern::HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

NamePattern::NamePattern(std::string pattern) : pattern_(std::move(pattern)) {
  if (pattern_ == "*.*") pattern_ = "*";
}

// The usual walk with one step back: on a mismatch, the last * takes one more character and the
// rest of the pattern is tried again from there. Each * ends the tries of the one before it, so
// the cost stays at the pattern's length times the name's.
bool NamePattern::Matches(std::string_view name) const {
  const std::string_view pattern = pattern_;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;  // the pattern just after the last * passed
  std::size_t starTook = 0;                     // where in the name that * stops for now
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = ++p;
      starTook = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      starTook += CharacterLength(name, starTook);
      p = starAt;
      n = starTook;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace lumvex
