#pragma once
// Utf16Searcher: finds a keyword's UTF-16 bytes in a buffer of UTF-16 text, only at unit
// boundaries. It compares two of the keyword's units, chosen to be rare in record text, with 8,
// 16 or 32 units at a time (as far as `level` goes) before comparing the whole keyword.

#include <cstdint>
#include <string_view>

#include "engine/find/ProbedStrings.h"
#include "engine/find/SimdLevel.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class Utf16Searcher {
 public:
  // `keyword` must not be empty; `order` is the byte order of the buffers to search. `level` is
  // lowered to what the processor runs.
  Utf16Searcher(std::u16string_view keyword, ByteOrder order, SimdLevel level = SimdLevels::Best());

  // The first position first + 2k in [first, last) where the whole keyword begins, or last.
  const char* Find(const char* first, const char* last) const;

 private:
  SimdLevel level_;
  ProbedStrings<std::uint16_t> strings_;
};

}  // namespace lumvex
