#pragma once
// Utf16Finder: finds line ends (U+000D or U+000A), counts the lines they end, or finds any one
// unit, among the code units of a UTF-16 buffer in either byte order, vectorised up to the given
// level. Positions are byte pointers on unit boundaries.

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
  // The lines that end in [first, last): each CR LF, lone LF and lone CR. `afterCr`: the unit
  // before `first` is a CR, so an LF at `first` ends no line of its own.
  std::int64_t CountLineBreaks(const char* first, const char* last, bool afterCr) const;
  // The first unit `unit` in [first, last), or last when there is none.
  const char* Find(const char* first, const char* last, char16_t unit) const;

 private:
  ByteOrder order_;
  SimdLevel level_;
  std::uint16_t cr_;  // as a load from the text gives them
  std::uint16_t lf_;
};

}  // namespace lumvex
