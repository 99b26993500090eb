/*
 * Turns each search into one pass of the shared unit loops, comparing stored-order units with the
 * text as loaded.
 */
#include "engine/find/Utf16Finder.h"

#include "engine/find/UnitLoops.h"

namespace lumvex {

// In the byte order opposite to the processor's, CR is kept as 0x0D00.
Utf16Finder::Utf16Finder(ByteOrder order, SimdLevel level)
    : order_(order),
      level_(SimdLevels::Clamp(level)),
      cr_(Utf16::Stored(u'\r', order)),
      lf_(Utf16::Stored(u'\n', order)) {}

const char* Utf16Finder::FindLineEnd(const char* first, const char* last) const {
  return unit_loops::FindEither(level_, first, last, cr_, lf_);
}

const char* Utf16Finder::FindLineStart(const char* first, const char* last) const {
  return unit_loops::FindLastEither(level_, first, last, cr_, lf_);
}

// For CR LF split between two buffers, the first call counts the CR and the second, given afterCr,
// adds nothing.
std::int64_t Utf16Finder::CountLineBreaks(const char* first, const char* last, bool afterCr) const {
  return unit_loops::CountBreaks(level_, first, last, cr_, lf_, afterCr);
}

const char* Utf16Finder::Find(const char* first, const char* last, char16_t unit) const {
  return unit_loops::Find(level_, first, last, Utf16::Stored(unit, order_));
}

}  // namespace lumvex
