#pragma once
// PatternSearcher: finds the first place in a buffer where one of up to two byte strings begins
// (the keyword as UTF-8 and in the legacy code page). It tests 16, 32 or 64 positions at a time on
// two bytes of each string, chosen to be rare in text, before comparing the whole string.

#include <cstddef>
#include <string>
#include <vector>

namespace lumvex {

class PatternSearcher {
 public:
  // Empty strings are ignored; equal strings are searched once. At most two remain.
  explicit PatternSearcher(std::vector<std::string> patterns);

  // The first position in [first, last) where a whole pattern starts, or last.
  const char* Find(const char* first, const char* last) const;

  struct Pattern {
    std::string bytes;
    std::size_t probeA = 0;  // offsets of the two bytes tested first
    std::size_t probeB = 0;
  };

 private:
  const char* FindSimple(const char* first, const char* last) const;

  std::vector<Pattern> patterns_;
  std::size_t longest_ = 0;
  bool avx2_ = false;
  bool avx512_ = false;
};

}  // namespace lumvex
