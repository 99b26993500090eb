#pragma once
// Utf16Finder: finds line ends (U+000D or U+000A), or any one unit, among the code units of a
// UTF-16 buffer in either byte order, eight units at a time where the processor allows. Positions
// are byte pointers on unit boundaries.

#include <cstdint>

#include "engine/text/Utf16.h"

namespace lumvex {

class Utf16Finder {
 public:
  explicit Utf16Finder(ByteOrder order);

  // The first CR or LF unit in [first, last), or last when there is none.
  const char* FindLineEnd(const char* first, const char* last) const;
  // One unit past the last CR or LF unit in [first, last), or first when there is none: where
  // the line holding the unit before last begins.
  const char* FindLineStart(const char* first, const char* last) const;
  // The first unit `unit` in [first, last), or last when there is none.
  const char* Find(const char* first, const char* last, char16_t unit) const;

 private:
  bool IsLineEnd(const char* p) const;
  unsigned LineEndMask(const char* p) const;

  ByteOrder order_;
  std::uint16_t cr_;
  std::uint16_t lf_;
};

}  // namespace lumvex
