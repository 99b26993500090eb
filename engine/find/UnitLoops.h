#pragma once
// UnitLoops: the search loops over the code units of a buffer, written once for units of one byte
// (UTF-8 and legacy code pages) and of two (UTF-16 in either byte order, as the text stores them)
// and run at a given vector level: from that level's registers down through the narrower ones to
// a plain loop for the rest. Positions are byte pointers on unit boundaries; a buffer holds a
// whole number of units. Included only by the finders' and searchers' .cpp files.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/find/ProbedStrings.h"
#include "engine/find/SimdLevel.h"
#include "engine/find/UnitVectors.h"

namespace lumvex::unit_loops {

// The byte offset from a register's start of the first and of the last bit of a mask.
template <class V>
inline std::size_t FirstAt(std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_ctzll(bits)) << V::kShift;
}
template <class V>
inline std::size_t LastAt(std::uint64_t bits) {
  return static_cast<std::size_t>(63 - __builtin_clzll(bits)) << V::kShift;
}

// The first candidate from p (bit i of mask0 and mask1: byte offset i << kShift may start string
// 0 or 1) where a whole string starts, or nullptr. Kept out of line so the search loops stay small.
template <int kShift, class Unit>
__attribute__((noinline)) const char* Confirm(const char* p, const char* last,
                                              const ProbedStrings<Unit>& strings,
                                              std::uint64_t mask0, std::uint64_t mask1) {
  std::uint64_t any = mask0 | mask1;
  while (any != 0) {
    const int bit = __builtin_ctzll(any);
    any &= any - 1;
    const char* at = p + (static_cast<std::size_t>(bit) << kShift);
    if ((mask0 >> bit & 1) && strings.WholeAt(0, at, last)) return at;
    if ((mask1 >> bit & 1) && strings.WholeAt(1, at, last)) return at;
  }
  return nullptr;
}

#ifdef LUMVEX_UNIT_VECTORS
namespace sse2 {
template <class Unit>
using Lanes = unit_vectors::Sse2<Unit>;
#define LUMVEX_UNIT_TARGET LUMVEX_UNIT_SSE2
#include "engine/find/UnitLoops.inc"
#undef LUMVEX_UNIT_TARGET
}  // namespace sse2

namespace avx2 {
template <class Unit>
using Lanes = unit_vectors::Avx2<Unit>;
#define LUMVEX_UNIT_TARGET LUMVEX_UNIT_AVX2
#include "engine/find/UnitLoops.inc"
#undef LUMVEX_UNIT_TARGET
}  // namespace avx2

namespace avx512 {
template <class Unit>
using Lanes = unit_vectors::Avx512<Unit>;
#define LUMVEX_UNIT_TARGET LUMVEX_UNIT_AVX512
#include "engine/find/UnitLoops.inc"
#undef LUMVEX_UNIT_TARGET
}  // namespace avx512
#endif

template <class Unit>
inline Unit LoadUnit(const char* p) {
  Unit unit;
  std::memcpy(&unit, p, sizeof unit);
  return unit;
}

// The first unit `unit` in [first, last), or last. The loop of the widest level, then SSE2's for
// the rest: this search often spans a line, and a call for AVX2's loop between the two cost more
// than it saved.
template <class Unit>
inline const char* Find(SimdLevel level, const char* first, const char* last, Unit unit) {
#ifdef LUMVEX_UNIT_VECTORS
  const char* hit = nullptr;
  if (level == SimdLevel::kAvx512) {
    hit = avx512::Loops::FindUnit(first, last, unit);
  } else if (level == SimdLevel::kAvx2) {
    hit = avx2::Loops::FindUnit(first, last, unit);
  }
  if (hit == nullptr && level >= SimdLevel::kSse2) hit = sse2::Loops::FindUnit(first, last, unit);
  if (hit != nullptr) return hit;
#else
  (void)level;
#endif
  for (; last - first >= static_cast<std::ptrdiff_t>(sizeof(Unit)); first += sizeof(Unit)) {
    if (LoadUnit<Unit>(first) == unit) return first;
  }
  return last;
}

// The first unit x or y in [first, last), or last. SSE2's registers at every vector level: lines
// are short, and the wider loops have not been measured against them.
template <class Unit>
inline const char* FindEither(SimdLevel level, const char* first, const char* last, Unit x,
                              Unit y) {
#ifdef LUMVEX_UNIT_VECTORS
  if (level >= SimdLevel::kSse2) {
    if (const char* hit = sse2::Loops::FindEither(first, last, x, y)) return hit;
  }
#else
  (void)level;
#endif
  for (; last - first >= static_cast<std::ptrdiff_t>(sizeof(Unit)); first += sizeof(Unit)) {
    const Unit here = LoadUnit<Unit>(first);
    if (here == x || here == y) return first;
  }
  return last;
}

// One unit past the last unit x or y in [first, last), or first.
template <class Unit>
inline const char* FindLastEither(SimdLevel level, const char* first, const char* last, Unit x,
                                  Unit y) {
#ifdef LUMVEX_UNIT_VECTORS
  if (level >= SimdLevel::kSse2) {
    if (const char* hit = sse2::Loops::FindLastEither(first, last, x, y)) return hit;
  }
#else
  (void)level;
#endif
  for (; last - first >= static_cast<std::ptrdiff_t>(sizeof(Unit)); last -= sizeof(Unit)) {
    const Unit here = LoadUnit<Unit>(last - sizeof(Unit));
    if (here == x || here == y) return last;
  }
  return first;
}

// Overwrites every unit `from` in [first, last) with `to`.
template <class Unit>
inline void ReplaceAll(SimdLevel level, char* first, char* last, Unit from, Unit to) {
#ifdef LUMVEX_UNIT_VECTORS
  if (level >= SimdLevel::kSse2) sse2::Loops::ReplaceAll(first, last, from, to);
#else
  (void)level;
#endif
  if constexpr (sizeof(Unit) == 1) {
    // Not a plain loop: memchr skips the long stretches without the unit (rare in text).
    while (first != last) {
      void* hit = std::memchr(first, static_cast<unsigned char>(from),
                              static_cast<std::size_t>(last - first));
      if (hit == nullptr) return;
      first = static_cast<char*>(hit);
      *first++ = static_cast<char>(to);
    }
  } else {
    for (; last - first >= static_cast<std::ptrdiff_t>(sizeof(Unit)); first += sizeof(Unit)) {
      if (LoadUnit<Unit>(first) == from) std::memcpy(first, &to, sizeof(Unit));
    }
  }
}

// The first position in [first, last) where one of the strings lies wholly within it, or last.
template <class Unit>
inline const char* Find(SimdLevel level, const char* first, const char* last,
                        const ProbedStrings<Unit>& strings) {
  if (strings.Count() == 0) return last;
#ifdef LUMVEX_UNIT_VECTORS
  switch (level) {
    case SimdLevel::kAvx512:
      if (const char* hit = avx512::Loops::FindProbedAny(first, last, strings)) return hit;
      [[fallthrough]];
    case SimdLevel::kAvx2:
      if (const char* hit = avx2::Loops::FindProbedAny(first, last, strings)) return hit;
      [[fallthrough]];
    case SimdLevel::kSse2:
      if (const char* hit = sse2::Loops::FindProbedAny(first, last, strings)) return hit;
      [[fallthrough]];
    case SimdLevel::kPortable:
      break;
  }
#else
  (void)level;
#endif
  // The rest, shorter than a register and the longest string (and all of a short line a hit is
  // confirmed in).
  if constexpr (sizeof(Unit) == 1) {
    // Each string looked for on its own, the earliest place kept.
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    std::size_t earliest = text.size();
    for (const std::string& s : strings.bytes) {
      earliest = std::min(earliest, text.substr(0, earliest + s.size() - 1).find(s));
    }
    return first + std::min(earliest, text.size());
  } else {
    for (; static_cast<std::size_t>(last - first) >= strings.shortest; first += sizeof(Unit)) {
      for (int i = 0; i < strings.Count(); ++i) {
        if (strings.WholeAt(i, first, last)) return first;
      }
    }
    return last;
  }
}

// 1 when the unit at p ends a line: a CR, or an LF not right after a CR (the unit before p is
// read).
template <class Unit>
inline unsigned char IsBreakAt(const char* p, Unit cr, Unit lf) {
  const Unit here = LoadUnit<Unit>(p);
  return static_cast<unsigned char>((here == cr) +
                                    ((here == lf) & (LoadUnit<Unit>(p - sizeof(Unit)) != cr)));
}

// The line breaks among the units of [first, last), the unit before `first` readable, without
// vector code: no state carried from unit to unit, and counts kept per lane in bytes, added up
// every 255 rounds before they can overflow, so that the compiler tests a vector of units at once
// where no level is written (off x86).
template <class Unit>
inline std::int64_t PlainBreaks(const char* first, const char* last, Unit cr, Unit lf) {
  constexpr std::size_t kLanes = 64 / sizeof(Unit);
  const auto units = static_cast<std::size_t>(last - first) / sizeof(Unit);
  std::int64_t breaks = 0;
  std::size_t i = 0;
  while (units - i >= kLanes) {
    const std::size_t rounds = std::min<std::size_t>((units - i) / kLanes, 255);
    unsigned char lanes[kLanes] = {};
    for (std::size_t r = 0; r < rounds; ++r, i += kLanes) {
      for (std::size_t k = 0; k < kLanes; ++k) {
        lanes[k] += IsBreakAt(first + (i + k) * sizeof(Unit), cr, lf);
      }
    }
    for (const unsigned char lane : lanes) breaks += lane;
  }
  for (; i < units; ++i) breaks += IsBreakAt(first + i * sizeof(Unit), cr, lf);
  return breaks;
}

// The line breaks among the units of [first, last): each CR, and each LF but one right after a CR
// (`afterCr`: the unit before `first` is a CR). The first unit here, then the widest level's loop,
// which compares each unit with the one before it, then AVX2's for what is left, then the plain
// loop: a range of a register or more ends in a register that overlaps what was counted, so only a
// range shorter than AVX2's register is left to the plain loop.
template <class Unit>
inline std::int64_t CountBreaks(SimdLevel level, const char* first, const char* last, Unit cr,
                                Unit lf, bool afterCr) {
  constexpr auto kUnit = static_cast<std::ptrdiff_t>(sizeof(Unit));
  if (last - first < kUnit) return 0;
  const Unit head = LoadUnit<Unit>(first);
  std::int64_t breaks = (head == cr) | ((head == lf) & !afterCr);
  const char* origin = first;
  first += kUnit;
#ifdef LUMVEX_UNIT_VECTORS
  switch (level) {
    case SimdLevel::kAvx512:
      breaks += avx512::Loops::CountBreaks(origin, first, last, cr, lf);
      if (first == last) return breaks;
      [[fallthrough]];
    case SimdLevel::kAvx2:
      breaks += avx2::Loops::CountBreaks(origin, first, last, cr, lf);
      if (first == last) return breaks;
      [[fallthrough]];
    // SSE2 has no popcount instruction: there the plain loop, which the compiler vectorises with
    // SSE2, counts faster (27 GB/s against 19 on the GBK corpus).
    case SimdLevel::kSse2:
    case SimdLevel::kPortable:
      break;
  }
#else
  (void)level;
#endif
  return breaks + PlainBreaks(first, last, cr, lf);
}

}  // namespace lumvex::unit_loops
