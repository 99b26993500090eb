/*
 * Searches UTF-16 text without decoding it: the wanted unit is put into the buffer's byte order
 * once, and raw 16-bit loads are compared with it. Each search takes whole vector blocks first and
 * leaves the remainder to a loop of single units. Those loops stop only on equality with the far
 * end, so the range must hold an even number of bytes.
 */
#include "engine/find/Utf16Finder.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumvex {

Utf16Finder::Utf16Finder(ByteOrder order)
    : order_(order), cr_(Utf16::Stored(u'\r', order)), lf_(Utf16::Stored(u'\n', order)) {}

bool Utf16Finder::IsLineEnd(const char* p) const {
  std::uint16_t unit;
  // Copied rather than dereferenced, since p may be unaligned for a 16-bit load.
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
    // The mask fills the low 16 of 32 bits, so the leading zeros lead to one past the last hit.
    // Unit 5 sets bits 10 and 11: 20 zeros give last - 4, just after that unit at last - 6.
    if (const unsigned mask = LineEndMask(last - 16)) return last + 16 - __builtin_clz(mask);
  }
#endif
  while (last != first && !IsLineEnd(last - 2)) last -= 2;
  return last;
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// As ByteFinder::Find: 128 bytes a step with AVX-512, 64 with AVX2.
__attribute__((target("avx512bw"))) const char* FindAvx512(const char* first, const char* last,
                                                           std::uint16_t stored) {
  const __m512i wanted = _mm512_set1_epi16(static_cast<short>(stored));
  for (; last - first >= 128; first += 128) {
    const std::uint32_t maskA = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(first), wanted);
    const std::uint32_t maskB = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(first + 64), wanted);
    if ((maskA | maskB) == 0) continue;
    // One bit stands for one unit here, hence the doubling: bit 3 of maskB is first + 70. The
    // lower half goes first to keep the earliest hit, and because counting the zeros of an empty
    // mask is undefined.
    return maskA != 0 ? first + 2 * __builtin_ctz(maskA) : first + 64 + 2 * __builtin_ctz(maskB);
  }
  return first;
}

__attribute__((target("avx2"))) const char* FindAvx2(const char* first, const char* last,
                                                     std::uint16_t stored) {
  const __m256i wanted = _mm256_set1_epi16(static_cast<short>(stored));
  for (; last - first >= 64; first += 64) {
    const __m256i a =
        _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first)), wanted);
    const __m256i b = _mm256_cmpeq_epi16(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 32)), wanted);
    const __m256i hits = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(hits, hits)) continue;
    const auto maskA = static_cast<unsigned>(_mm256_movemask_epi8(a));
    const auto maskB = static_cast<unsigned>(_mm256_movemask_epi8(b));
    // A byte mask gives two bits per unit, so the count is already a byte offset: unit 3 sets bits
    // 6 and 7, giving 6.
    return maskA != 0 ? first + __builtin_ctz(maskA) : first + 32 + __builtin_ctz(maskB);
  }
  return first;
}

const char* FindWide(const char* first, const char* last, std::uint16_t stored) {
  // Asked once per process; the wide functions hold instructions that fault on a processor lacking
  // them.
  static const int level = __builtin_cpu_supports("avx512bw") ? 2
                           : __builtin_cpu_supports("avx2")   ? 1
                                                              : 0;
  if (level == 2) return FindAvx512(first, last, stored);
  if (level == 1) return FindAvx2(first, last, stored);
  return first;
}
#else
const char* FindWide(const char* first, const char*, std::uint16_t) { return first; }
#endif

}  // namespace

const char* Utf16Finder::Find(const char* first, const char* last, char16_t unit) const {
  const std::uint16_t stored = Utf16::Stored(unit, order_);
  // Comes back at a hit or where the wide blocks ran out, without saying which. The loops below
  // test from there either way, so a hit is found again at once and a tail is searched in full.
  first = FindWide(first, last, stored);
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
