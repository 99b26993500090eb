#pragma once
// UnitVectors: the few vector operations the unit search loops are made of, for code units of one
// byte or two, at each vector level: a register loaded from the text or filled with one unit, which
// units of a register equal the other's ("hits"), hits combined or narrowed, and hits as a bit
// mask in which bit i stands for the byte offset i << kShift. The loops (UnitLoops.inc) are written
// once over these for both widths. Included only by UnitLoops.h.
//
// With SSE2 and AVX2 a mask has a bit per byte, and a two-byte unit's hit sets only the bit of its
// first byte; AVX-512 compares give one bit per unit, so there a two-byte unit's bit i is the
// byte offset 2i.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_UNIT_VECTORS 1

// SSE2 is part of every x86-64 processor: without an attribute its loops can be inlined into
// their callers, which matters for the searches over a line or less.
#if defined(__SSE2__)
#define LUMVEX_UNIT_SSE2
#else
#define LUMVEX_UNIT_SSE2 __attribute__((target("sse2")))
#endif
#define LUMVEX_UNIT_AVX2 __attribute__((target("avx2,bmi,bmi2")))
#define LUMVEX_UNIT_AVX512 __attribute__((target("avx512f,avx512bw,bmi,bmi2")))

namespace lumvex::unit_vectors {

// Even bits: the first byte of each two-byte unit in a mask of one bit per byte.
constexpr std::uint64_t kUnitStarts = 0x5555555555555555ULL;

template <class Unit>
struct Sse2 {
  static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
  using Reg = __m128i;
  using Hits = __m128i;
  static constexpr std::size_t kBytes = 16;
  static constexpr int kShift = 0;

  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline Reg Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline Reg Splat(Unit unit) {
    if constexpr (sizeof(Unit) == 1) return _mm_set1_epi8(static_cast<char>(unit));
    return _mm_set1_epi16(static_cast<short>(unit));
  }
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline Hits Equal(Reg a, Reg b) {
    if constexpr (sizeof(Unit) == 1) return _mm_cmpeq_epi8(a, b);
    return _mm_cmpeq_epi16(a, b);
  }
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline Hits Either(Hits a, Hits b) {
    return _mm_or_si128(a, b);
  }
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline Hits Both(Hits a, Hits b) {
    return _mm_and_si128(a, b);
  }
  // The hits of `hits` where the units of a and b differ.
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline Hits ExceptEqual(Hits hits, Reg a,
                                                                                 Reg b) {
    return _mm_andnot_si128(Equal(a, b), hits);
  }
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline bool None(Hits hits) {
    return _mm_movemask_epi8(hits) == 0;
  }
  LUMVEX_UNIT_SSE2 __attribute__((always_inline)) static inline std::uint64_t Bits(Hits hits) {
    const auto mask = static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
    return sizeof(Unit) == 1 ? mask : mask & kUnitStarts;
  }
};

template <class Unit>
struct Avx2 {
  static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
  using Reg = __m256i;
  using Hits = __m256i;
  static constexpr std::size_t kBytes = 32;
  static constexpr int kShift = 0;

  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline Reg Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline Reg Splat(Unit unit) {
    if constexpr (sizeof(Unit) == 1) return _mm256_set1_epi8(static_cast<char>(unit));
    return _mm256_set1_epi16(static_cast<short>(unit));
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline Hits Equal(Reg a, Reg b) {
    if constexpr (sizeof(Unit) == 1) return _mm256_cmpeq_epi8(a, b);
    return _mm256_cmpeq_epi16(a, b);
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline Hits Either(Hits a, Hits b) {
    return _mm256_or_si256(a, b);
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline Hits Both(Hits a, Hits b) {
    return _mm256_and_si256(a, b);
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline Hits ExceptEqual(Hits hits, Reg a,
                                                                                 Reg b) {
    return _mm256_andnot_si256(Equal(a, b), hits);
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline bool None(Hits hits) {
    return _mm256_testz_si256(hits, hits) != 0;
  }
  LUMVEX_UNIT_AVX2 __attribute__((always_inline)) static inline std::uint64_t Bits(Hits hits) {
    const auto mask = static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)));
    return sizeof(Unit) == 1 ? mask : mask & kUnitStarts;
  }
};

template <class Unit>
struct Avx512 {
  static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
  using Reg = __m512i;
  using Hits = std::uint64_t;  // a compare's mask register
  static constexpr std::size_t kBytes = 64;
  static constexpr int kShift = sizeof(Unit) == 1 ? 0 : 1;

  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline Reg Load(const char* p) {
    return _mm512_loadu_si512(p);
  }
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline Reg Splat(Unit unit) {
    if constexpr (sizeof(Unit) == 1) return _mm512_set1_epi8(static_cast<char>(unit));
    return _mm512_set1_epi16(static_cast<short>(unit));
  }
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline Hits Equal(Reg a, Reg b) {
    if constexpr (sizeof(Unit) == 1) return _mm512_cmpeq_epi8_mask(a, b);
    return _mm512_cmpeq_epi16_mask(a, b);
  }
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline Hits Either(Hits a, Hits b) {
    return a | b;
  }
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline Hits Both(Hits a, Hits b) {
    return a & b;
  }
  // A compare under the mask of `hits`: a separate mask operation costs more.
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline Hits ExceptEqual(Hits hits, Reg a,
                                                                                   Reg b) {
    if constexpr (sizeof(Unit) == 1) return _mm512_mask_cmpneq_epi8_mask(hits, a, b);
    return _mm512_mask_cmpneq_epi16_mask(static_cast<__mmask32>(hits), a, b);
  }
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline bool None(Hits hits) {
    return hits == 0;
  }
  LUMVEX_UNIT_AVX512 __attribute__((always_inline)) static inline std::uint64_t Bits(Hits hits) {
    return hits;
  }
};

}  // namespace lumvex::unit_vectors

#endif
