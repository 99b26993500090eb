#include "engine/find/Utf16Finder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumvex {

Utf16Finder::Utf16Finder(ByteOrder order)
    : order_(order), cr_(Utf16::Stored(u'\r', order)), lf_(Utf16::Stored(u'\n', order)) {}

bool Utf16Finder::IsLineEnd(const char* p) const {
  std::uint16_t unit;
  std::memcpy(&unit, p, sizeof unit);
  return unit == cr_ || unit == lf_;
}

// Bits 2i and 2i + 1 set when unit i of the eight at p is CR or LF.
unsigned Utf16Finder::LineEndMask([[maybe_unused]] const char* p) const {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i cr = _mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(cr_)));
  const __m128i lf = _mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(lf_)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cr, lf)));
#else
  return 0;
#endif
}

const char* Utf16Finder::FindLineEnd(const char* first, const char* last) const {
#if defined(__SSE2__)
  for (; last - first >= 16; first += 16) {
    if (const unsigned mask = LineEndMask(first)) return first + __builtin_ctz(mask);
  }
#endif
  while (first != last && !IsLineEnd(first)) first += 2;
  return first;
}

const char* Utf16Finder::FindLineStart(const char* first, const char* last) const {
#if defined(__SSE2__)
  for (; last - first >= 16; last -= 16) {
    if (const unsigned mask = LineEndMask(last - 16)) return last + 16 - __builtin_clz(mask);
  }
#endif
  while (last != first && !IsLineEnd(last - 2)) last -= 2;
  return last;
}

const char* Utf16Finder::Find(const char* first, const char* last, char16_t unit) const {
  const std::uint16_t stored = Utf16::Stored(unit, order_);
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(stored));
  for (; last - first >= 16; first += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted)));
    if (mask != 0) return first + __builtin_ctz(mask);
  }
#endif
  for (; first != last; first += 2) {
    std::uint16_t here;
    std::memcpy(&here, first, sizeof here);
    if (here == stored) return first;
  }
  return first;
}

}  // namespace lumvex
