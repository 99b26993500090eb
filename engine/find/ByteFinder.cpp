#include "engine/find/ByteFinder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumvex {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at p is CR or LF.
unsigned LineEndMask(const char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i cr = _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'));
  const __m128i lf = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cr, lf)));
}
#endif

}  // namespace

const char* ByteFinder::FindLineEnd(const char* first, const char* last) {
#if defined(__SSE2__)
  for (; last - first >= 16; first += 16) {
    if (const unsigned mask = LineEndMask(first)) return first + __builtin_ctz(mask);
  }
#endif
  while (first != last && !IsLineEnd(*first)) ++first;
  return first;
}

const char* ByteFinder::FindLineStart(const char* first, const char* last) {
#if defined(__SSE2__)
  for (; last - first >= 16; last -= 16) {
    if (const unsigned mask = LineEndMask(last - 16)) return last + 16 - __builtin_clz(mask);
  }
#endif
  while (last != first && !IsLineEnd(last[-1])) --last;
  return last;
}

const char* ByteFinder::Find(const char* first, const char* last, char byte) {
  // Not memchr, which some C runtimes (Wine's msvcrt) run a byte at a time.
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; last - first >= 16; first += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
    if (mask != 0) return first + __builtin_ctz(mask);
  }
#endif
  while (first != last && *first != byte) ++first;
  return first;
}

void ByteFinder::ReplaceNul(char* first, char* last) {
  // NUL is rare in text: the search for it does nearly all the work. It is done here rather than
  // by memchr, which some C runtimes (Wine's msvcrt) run a byte at a time.
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128();
  for (; last - first >= 16; first += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, nul)));
    for (; mask != 0; mask &= mask - 1) first[__builtin_ctz(mask)] = ' ';
  }
#endif
  while (first != last) {
    void* hit = std::memchr(first, 0, static_cast<std::size_t>(last - first));
    if (hit == nullptr) return;
    first = static_cast<char*>(hit);
    *first++ = ' ';
  }
}

}  // namespace lumvex
