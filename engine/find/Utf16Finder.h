#pragma once
// Utf16Finder: finds line ends (U+000D or U+000A), or any one unit, among the code units of a
// UTF-16 buffer in either byte order, vectorised up to the given level. Positions are byte
// pointers on unit boundaries.

#include <cstdint>

#include "engine/find/SimdLevel.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class Utf16Finder {
 public:
  // `level` is lowered to what the processor runs.
  explicit Utf16Finder(ByteOrder order, SimdLevel level = SimdLevels::Best());

  // The first CR or LF unit in [first, last), or last when there is none.
  const char* FindLineEnd(const char* first, const char* last) const;
  // One unit past the last CR or LF unit in [first, last), or first when there is none: where
  // the line holding the unit before last begins.
  const char* FindLineStart(const char* first, const char* last) const;
  // The first unit `unit` in [first, last), or last when there is none.
  const char* Find(const char* first, const char* last, char16_t unit) const;

 private:
  ByteOrder order_;
  SimdLevel level_;
  std::uint16_t cr_;  // as a load from the text gives them
  std::uint16_t lf_;
};

}  // namespace lumvex
