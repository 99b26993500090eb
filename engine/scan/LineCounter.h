#pragma once
// LineCounter: counts the line breaks of a file's bytes as the scanner passes over them, so that
// each unit it hands over knows the line it begins on. CR LF, a lone LF and a lone CR each end a
// line, as the scanner cuts lines; a CR LF split between two blocks counts once. A UTF-16 file's
// breaks are its 16-bit CR and LF units in the file's byte order. A search that writes line
// numbers counts every byte it reads, so the count runs in the finders' vector loops.

#include <cstdint>
#include <optional>

#include "engine/find/SimdLevel.h"
#include "engine/find/UnitFinder.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class LineCounter {
 public:
  // `level`: the vector level of the count, lowered to what the processor runs.
  explicit LineCounter(SimdLevel level = SimdLevels::Best()) : level_(level), finder_(level) {}

  // Counting begins at file offset `offset`, which is on line 1; `afterCr`: the byte (or UTF-16
  // unit) before it is a CR, so an LF there ends no line of its own.
  void Start(std::int64_t offset, std::optional<ByteOrder> utf16, bool afterCr);
  // Counts the breaks from where counting stands up to file offset `offset`, reading them from
  // `data`, which holds the file's bytes from offset `dataStart` on. An offset behind where
  // counting stands counts nothing.
  void CountTo(const char* data, std::int64_t dataStart, std::int64_t offset);
  // The line where counting stands.
  std::int64_t Line() const { return breaks_ + 1; }
  // The breaks counted since Start.
  std::int64_t Breaks() const { return breaks_; }

 private:
  std::int64_t at_ = 0;
  std::int64_t breaks_ = 0;
  bool afterCr_ = false;  // the byte (or UTF-16 unit) before `at_` is a CR
  SimdLevel level_;
  UnitFinder finder_;  // of the file's units
};

}  // namespace lumvex
