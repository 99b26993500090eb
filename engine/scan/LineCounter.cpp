/*
 * Counts line breaks in successive stretches, resuming at at_ and remembering whether the last
 * unit was a CR.
 */
#include "engine/scan/LineCounter.h"

#include <cstddef>

namespace lumvex {

void LineCounter::Start(std::int64_t offset, std::optional<ByteOrder> utf16, bool afterCr) {
  at_ = offset;
  breaks_ = 0;
  afterCr_ = afterCr;
  finder_ = utf16 ? UnitFinder(*utf16, level_) : UnitFinder(level_);
}

void LineCounter::CountTo(const char* data, std::int64_t dataStart, std::int64_t offset) {
  if (offset <= at_) return;
  // The buffer must still hold the byte at at_.
  const char* from = data + (at_ - dataStart);
  auto size = static_cast<std::size_t>(offset - at_);
  if (finder_.Width() == 2) size &= ~std::size_t{1};  // an odd last byte holds no break
  if (size == 0) return;
  breaks_ += finder_.CountLineBreaks(from, from + size, afterCr_);
  afterCr_ = finder_.UnitAt(from + size - finder_.Width()) == u'\r';
  // In UTF-16, 7 new bytes advance this by 6; the next call rereads the seventh.
  at_ += static_cast<std::int64_t>(size);
}

}  // namespace lumvex
