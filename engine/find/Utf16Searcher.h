#pragma once
// Utf16Searcher: finds a keyword's UTF-16 bytes in a buffer of UTF-16 text, only at unit
// boundaries. It compares two of the keyword's units, chosen to be rare in record text, with 8,
// 16 or 32 units at a time before comparing the whole keyword.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/Utf16.h"

namespace lumvex {

class Utf16Searcher {
 public:
  // `keyword` must not be empty; `order` is the byte order of the buffers to search.
  Utf16Searcher(std::u16string_view keyword, ByteOrder order);

  // The first position first + 2k in [first, last) where the whole keyword begins, or last.
  const char* Find(const char* first, const char* last) const;

  struct Probes {
    std::size_t offsetA = 0;  // byte offsets of the two units tested first
    std::size_t offsetB = 0;
    std::uint16_t unitA = 0;  // those units as Utf16::Stored gives them
    std::uint16_t unitB = 0;
  };

 private:
  std::string bytes_;
  Probes probes_;
  bool avx2_ = false;
  bool avx512_ = false;
};

}  // namespace lumvex
