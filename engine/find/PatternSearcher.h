#pragma once
// PatternSearcher: finds the first place in a buffer where one of up to two byte strings begins
// (the keyword as UTF-8 and in the legacy code page). It tests 16, 32 or 64 positions at a time
// (as far as `level` goes) on two bytes of each string, chosen to be rare in text, before
// comparing the whole string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/find/ProbedStrings.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class PatternSearcher {
 public:
  // Empty strings are ignored; equal strings are searched once. At most two remain. `level` is
  // lowered to what the processor runs.
  explicit PatternSearcher(std::vector<std::string> patterns, SimdLevel level = SimdLevels::Best());

  // The first position in [first, last) where a whole pattern starts, or last.
  const char* Find(const char* first, const char* last) const;

 private:
  SimdLevel level_;
  ProbedStrings<std::uint8_t> strings_;
};

}  // namespace lumvex
