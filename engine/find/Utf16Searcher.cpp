#include "engine/find/Utf16Searcher.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

using Probes = Utf16Searcher::Probes;

// A rough guess of how often a unit occurs in record text: the lower, the fewer false hits.
int Commonness(char16_t unit) {
  if (unit == u' ' || unit == u',' || (unit >= u'0' && unit <= u'9') ||
      (unit >= u'a' && unit <= u'z')) {
    return 10;
  }
  if (unit < 0x80) return 6;
  return 3;
}

// The pair of units whose values are rarest, the farther apart the better.
Probes ChooseProbes(std::u16string_view keyword, ByteOrder order) {
  Probes probes;
  int best = 1 << 30;
  const std::size_t size = keyword.size();
  for (std::size_t a = 0; a < size; ++a) {
    for (std::size_t b = size == 1 ? a : a + 1; b < size; ++b) {
      const int score = 8 * (Commonness(keyword[a]) + Commonness(keyword[b])) -
                        static_cast<int>(b - a) - (keyword[a] == keyword[b] ? 0 : 4);
      if (score >= best) continue;
      best = score;
      probes.offsetA = 2 * a;
      probes.offsetB = 2 * b;
    }
  }
  probes.unitA = Utf16::Stored(keyword[probes.offsetA / 2], order);
  probes.unitB = Utf16::Stored(keyword[probes.offsetB / 2], order);
  return probes;
}

bool WholeAt(const char* p, const char* last, const std::string& bytes) {
  return static_cast<std::size_t>(last - p) >= bytes.size() &&
         std::memcmp(p, bytes.data(), bytes.size()) == 0;
}

// The first candidate from p (bit i of mask: byte offset i << shift may start the keyword) where
// the whole keyword starts, or nullptr. Kept out of line so the search loops stay small.
__attribute__((noinline)) const char* Confirm(const char* p, const char* last,
                                              const std::string& bytes, std::uint64_t mask,
                                              int shift) {
  while (mask != 0) {
    const char* at = p + (static_cast<std::size_t>(__builtin_ctzll(mask)) << shift);
    mask &= mask - 1;
    if (WholeAt(at, last, bytes)) return at;
  }
  return nullptr;
}

#ifdef LUMVEX_X86
// Even bits only: an odd bit of a movemask is the second byte of a unit already counted.
constexpr unsigned kUnitStarts = 0x55555555u;

// The first hit in whole blocks of 16 bytes from `first`, or nullptr with `first` moved on to
// where whole blocks end.
const char* Find16(const char*& first, const char* last, const std::string& bytes,
                   const Probes& probes) {
  const __m128i unitA = _mm_set1_epi16(static_cast<short>(probes.unitA));
  const __m128i unitB = _mm_set1_epi16(static_cast<short>(probes.unitB));
  while (static_cast<std::size_t>(last - first) >= 16 + bytes.size()) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + probes.offsetA));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + probes.offsetB));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                              _mm_cmpeq_epi16(a, unitA), _mm_cmpeq_epi16(b, unitB)))) &
                          kUnitStarts;
    if (mask != 0) {
      if (const char* hit = Confirm(first, last, bytes, mask, 0)) return hit;
    }
    first += 16;
  }
  return nullptr;
}

__attribute__((target("avx2"))) const char* Find32(const char*& first, const char* last,
                                                   const std::string& bytes, const Probes& probes) {
  const __m256i unitA = _mm256_set1_epi16(static_cast<short>(probes.unitA));
  const __m256i unitB = _mm256_set1_epi16(static_cast<short>(probes.unitB));
  while (static_cast<std::size_t>(last - first) >= 32 + bytes.size()) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + probes.offsetA));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + probes.offsetB));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
                              _mm256_cmpeq_epi16(a, unitA), _mm256_cmpeq_epi16(b, unitB)))) &
                          kUnitStarts;
    if (mask != 0) {
      if (const char* hit = Confirm(first, last, bytes, mask, 0)) return hit;
    }
    first += 32;
  }
  return nullptr;
}

__attribute__((target("avx512bw"))) const char* Find64(const char*& first, const char* last,
                                                       const std::string& bytes,
                                                       const Probes& probes) {
  const __m512i unitA = _mm512_set1_epi16(static_cast<short>(probes.unitA));
  const __m512i unitB = _mm512_set1_epi16(static_cast<short>(probes.unitB));
  while (static_cast<std::size_t>(last - first) >= 64 + bytes.size()) {
    const __m512i a = _mm512_loadu_si512(first + probes.offsetA);
    const __m512i b = _mm512_loadu_si512(first + probes.offsetB);
    // One bit per unit here, so a bit's byte offset is twice its index.
    const std::uint64_t mask =
        _mm512_cmpeq_epi16_mask(a, unitA) & _mm512_cmpeq_epi16_mask(b, unitB);
    if (mask != 0) {
      if (const char* hit = Confirm(first, last, bytes, mask, 1)) return hit;
    }
    first += 64;
  }
  return nullptr;
}
#endif

}  // namespace

Utf16Searcher::Utf16Searcher(std::u16string_view keyword, ByteOrder order)
    : bytes_(Utf16::Encode(keyword, order)), probes_(ChooseProbes(keyword, order)) {
#ifdef LUMVEX_X86
  avx2_ = __builtin_cpu_supports("avx2");
  avx512_ = __builtin_cpu_supports("avx512bw");
#endif
}

const char* Utf16Searcher::Find(const char* first, const char* last) const {
#ifdef LUMVEX_X86
  if (avx512_) {
    if (const char* hit = Find64(first, last, bytes_, probes_)) return hit;
  }
  if (avx2_) {
    if (const char* hit = Find32(first, last, bytes_, probes_)) return hit;
  }
  if (const char* hit = Find16(first, last, bytes_, probes_)) return hit;
#endif
  for (; static_cast<std::size_t>(last - first) >= bytes_.size(); first += 2) {
    if (std::memcmp(first, bytes_.data(), bytes_.size()) == 0) return first;
  }
  return last;
}

}  // namespace lumvex
