#include "engine/find/ByteFinder.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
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

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Finding one byte in every block of a file (a CSV file's quotes) must cost next to nothing
// beside the keyword search: 128 bytes a step with AVX-512, 64 with AVX2.
__attribute__((target("avx512bw"))) const char* FindAvx512(const char* first, const char* last,
                                                           char byte) {
  const __m512i wanted = _mm512_set1_epi8(byte);
  for (; last - first >= 128; first += 128) {
    const __m512i a = _mm512_loadu_si512(first);
    const __m512i b = _mm512_loadu_si512(first + 64);
    const std::uint64_t maskA = _mm512_cmpeq_epi8_mask(a, wanted);
    const std::uint64_t maskB = _mm512_cmpeq_epi8_mask(b, wanted);
    if ((maskA | maskB) == 0) continue;
    return maskA != 0 ? first + __builtin_ctzll(maskA) : first + 64 + __builtin_ctzll(maskB);
  }
  return first;
}

__attribute__((target("avx2"))) const char* FindAvx2(const char* first, const char* last,
                                                     char byte) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  for (; last - first >= 64; first += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 32));
    const __m256i hits =
        _mm256_or_si256(_mm256_cmpeq_epi8(a, wanted), _mm256_cmpeq_epi8(b, wanted));
    if (_mm256_testz_si256(hits, hits)) continue;
    const auto maskA = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, wanted)));
    const auto maskB = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, wanted)));
    return maskA != 0 ? first + __builtin_ctz(maskA) : first + 32 + __builtin_ctz(maskB);
  }
  return first;
}

enum class Level { kBasic, kAvx2, kAvx512 };

Level Supported() {
  static const Level level = __builtin_cpu_supports("avx512bw") ? Level::kAvx512
                             : __builtin_cpu_supports("avx2")   ? Level::kAvx2
                                                                : Level::kBasic;
  return level;
}
#endif

}  // namespace

const char* ByteFinder::Find(const char* first, const char* last, char byte) {
  // Not memchr, which some C runtimes (Wine's msvcrt) run a byte at a time.
#if defined(__x86_64__) || defined(__i386__)
  switch (Supported()) {
    case Level::kAvx512:
      first = FindAvx512(first, last, byte);
      break;
    case Level::kAvx2:
      first = FindAvx2(first, last, byte);
      break;
    case Level::kBasic:
      break;
  }
#endif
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
