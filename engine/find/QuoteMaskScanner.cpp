#include "engine/find/QuoteMaskScanner.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_QUOTE_X86 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumvex {

namespace {

constexpr std::size_t kBlockUnits = 64;

// What a block is made of, as the loads of its units read them.
struct Units {
  std::uint16_t quote;
  std::uint16_t cr;
  std::uint16_t lf;
  std::uint16_t delimiter;
  std::uint16_t neutral;  // none of the others: pads the last block
};

// Bit i stands for unit i of the block.
struct Masks {
  std::uint64_t quotes = 0;
  std::uint64_t lineEnds = 0;
  std::uint64_t delimiters = 0;
};

std::uint64_t Spread(bool bit) { return bit ? ~std::uint64_t{0} : 0; }

template <std::size_t W>
void PadBlock(char* block, const Units& units) {
  for (std::size_t i = 0; i < kBlockUnits * W; i += W) std::memcpy(block + i, &units.neutral, W);
}

// The block at p, or, when fewer than 64 units are left before last, a copy of them in `tail`
// padded with units that are none of the three.
template <std::size_t W>
const char* Padded(const char* p, const char* last, char* tail, const Units& units) {
  if (static_cast<std::size_t>(last - p) >= kBlockUnits * W) return p;
  PadBlock<W>(tail, units);
  std::memcpy(tail, p, static_cast<std::size_t>(last - p));
  return tail;
}

// The unit at p ends a field: a line end or a delimiter.
template <std::size_t W>
bool BreakAt(const char* p, const Units& units) {
  std::uint16_t unit = static_cast<unsigned char>(*p);
  if constexpr (W == 2) std::memcpy(&unit, p, W);
  return unit == units.cr || unit == units.lf || unit == units.delimiter;
}

// A byte a word rather than a bit: a run of plain blocks then stores without reading.
void MarkPlain(const QuoteMaskScanner::EndBits& bits, std::size_t word) { bits.plain[word] = 1; }

// Keeps x in a general register. AVX-512's comparisons leave masks in mask registers, and the
// compiler then did a block's bit logic there, moving values to and fro at several cycles each.
__attribute__((always_inline)) inline void InRegister(std::uint64_t& x) {
#if defined(__GNUC__)
  __asm__("" : "+r"(x));
#else
  (void)x;
#endif
}

// Decides one block of 64 units at file offset `at` whose inside-quotes mask by the plain XOR is
// `inside`: puts its record ends and moves `state` on, or returns false, leaving both, when the
// plain XOR may disagree with the field rule there.
template <std::size_t W>
__attribute__((always_inline)) inline bool Decide(const Masks& masks, std::uint64_t inside,
                                                  std::int64_t at, std::int64_t longest,
                                                  QuoteMaskScanner::State& state,
                                                  std::uint64_t& ends) {
  std::uint64_t quotes = masks.quotes;
  std::uint64_t breaks = masks.lineEnds | masks.delimiters;
  std::uint64_t lineEnds = masks.lineEnds;
  InRegister(quotes);
  InRegister(breaks);
  InRegister(lineEnds);
  const bool carriedIn = state.inside || state.afterQuote;
  const std::uint64_t runStarts = quotes & ~((quotes << 1) | std::uint64_t{state.afterQuote});
  const std::uint64_t fieldStarts = (breaks << 1) | std::uint64_t{state.fieldStart};
  // A run of quotes off a field's start that the XOR takes into quotes: no field is open
  // before it (else the XOR would take it out), and the field rule takes it for text.
  if ((runStarts & ~fieldStarts & inside) != 0) return false;
  // Every field open at this block's end, or closing in it, opened at insideSince or later.
  const std::int64_t since = carriedIn ? state.insideSince : at;
  if (at + static_cast<std::int64_t>(kBlockUnits * W) - since > longest) return false;
  ends = lineEnds & ~inside;
  state.inside = (inside >> 63) != 0;
  state.afterQuote = (quotes >> 63) != 0;
  state.fieldStart = (breaks >> 63) != 0;
  if (!carriedIn) state.insideSince = at;
  return true;
}

// ---- prefix XOR: bit i of the result is the XOR of bits 0 to i ----

std::uint64_t XorByShifts(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

#if defined(LUMVEX_QUOTE_X86)
// A carry-less multiply by all ones.
__attribute__((target("pclmul,sse2"), always_inline)) inline std::uint64_t XorByClmul(
    std::uint64_t x) {
  const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)),
                                               _mm_set1_epi8(static_cast<char>(0xFF)), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}
#endif

// ---- loading a block's masks ----

// Without vectors, eight bytes (or four UTF-16 units) of a 64-bit word are compared at once.
template <std::size_t W>
struct Lanes {
  static constexpr std::size_t kCount = 8 / W;
  static constexpr std::uint64_t kOnes = W == 1 ? 0x0101010101010101 : 0x0001000100010001;
  static constexpr std::uint64_t kHigh = kOnes << (8 * W - 1);
  // Lane k of the multiplier moves the low bit of lane j to bit j of the top lane when j + k is
  // the last lane; every other product falls on a bit of its own below it, or past the word.
  static constexpr std::uint64_t kGather = W == 1 ? 0x0102040810204080 : 0x0001000200040008;

  // The lanes equal to `unit`, as their high bits.
  static std::uint64_t Equal(std::uint64_t word, std::uint16_t unit) {
    const std::uint64_t x = word ^ (kOnes * unit);
    return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
  }
  // High bits of lanes as bits 0 to kCount - 1.
  static std::uint64_t Bits(std::uint64_t high) {
    return ((high >> (8 * W - 1)) * kGather) >> ((kCount - 1) * 8 * W);
  }
};

template <std::size_t W>
__attribute__((always_inline)) inline Masks PortableMasks(const char* p, const Units& units) {
  using L = Lanes<W>;
  Masks masks;
  if constexpr (std::endian::native == std::endian::little) {
    for (std::size_t i = 0; i < kBlockUnits; i += L::kCount, p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      masks.quotes |= L::Bits(L::Equal(word, units.quote)) << i;
      masks.lineEnds |= L::Bits(L::Equal(word, units.cr) | L::Equal(word, units.lf)) << i;
      masks.delimiters |= L::Bits(L::Equal(word, units.delimiter)) << i;
    }
    return masks;
  }
  for (std::size_t i = 0; i < kBlockUnits; ++i, p += W) {
    std::uint16_t unit = static_cast<unsigned char>(*p);
    if constexpr (W == 2) std::memcpy(&unit, p, W);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (unit == units.quote) masks.quotes |= bit;
    if (unit == units.cr || unit == units.lf) masks.lineEnds |= bit;
    if (unit == units.delimiter) masks.delimiters |= bit;
  }
  return masks;
}

#if defined(__SSE2__)
// The three comparisons of 16 units (W = 2: two registers of 8) as 16 bits each.
struct Sse2Compare {
  __m128i quote, cr, lf, delimiter;
  explicit Sse2Compare(const Units& units, std::size_t width)
      : quote(Set(units.quote, width)),
        cr(Set(units.cr, width)),
        lf(Set(units.lf, width)),
        delimiter(Set(units.delimiter, width)) {}
  static __m128i Set(std::uint16_t unit, std::size_t width) {
    return width == 1 ? _mm_set1_epi8(static_cast<char>(unit))
                      : _mm_set1_epi16(static_cast<short>(unit));
  }
};

inline std::uint64_t Bits16(__m128i matches) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)));
}

template <std::size_t W>
__attribute__((always_inline)) inline Masks Sse2Masks(const char* p, const Units& units) {
  const Sse2Compare want(units, W);
  Masks masks;
  for (std::size_t k = 0; k < 4; ++k, p += 16 * W) {
    __m128i quote, lineEnd, delimiter;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (W == 1) {
      quote = _mm_cmpeq_epi8(a, want.quote);
      lineEnd = _mm_or_si128(_mm_cmpeq_epi8(a, want.cr), _mm_cmpeq_epi8(a, want.lf));
      delimiter = _mm_cmpeq_epi8(a, want.delimiter);
    } else {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
      const auto both = [&](const __m128i& unit) {
        return _mm_packs_epi16(_mm_cmpeq_epi16(a, unit), _mm_cmpeq_epi16(b, unit));
      };
      quote = both(want.quote);
      lineEnd = _mm_or_si128(both(want.cr), both(want.lf));
      delimiter = both(want.delimiter);
    }
    masks.quotes |= Bits16(quote) << (16 * k);
    masks.lineEnds |= Bits16(lineEnd) << (16 * k);
    masks.delimiters |= Bits16(delimiter) << (16 * k);
  }
  return masks;
}
#endif

#if defined(LUMVEX_QUOTE_X86)
template <std::size_t W>
__attribute__((target("avx2"), always_inline)) inline __m256i Set256(std::uint16_t unit) {
  return W == 1 ? _mm256_set1_epi8(static_cast<char>(unit))
                : _mm256_set1_epi16(static_cast<short>(unit));
}

// 32 units at p compared with `unit`: 32 bytes of 0 or FF.
template <std::size_t W>
__attribute__((target("avx2"), always_inline)) inline __m256i Compare32(const __m256i& a,
                                                                        const __m256i& b,
                                                                        const __m256i& unit) {
  if constexpr (W == 1) {
    (void)b;
    return _mm256_cmpeq_epi8(a, unit);
  } else {
    // The packing interleaves the registers' halves; the permute puts them back in order.
    return _mm256_permute4x64_epi64(
        _mm256_packs_epi16(_mm256_cmpeq_epi16(a, unit), _mm256_cmpeq_epi16(b, unit)), 0xD8);
  }
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t Bits32(const __m256i& matches) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(matches)));
}

template <std::size_t W>
__attribute__((target("avx2"), always_inline)) inline Masks Avx2Masks(const char* p,
                                                                      const Units& units) {
  const __m256i quote = Set256<W>(units.quote);
  const __m256i cr = Set256<W>(units.cr);
  const __m256i lf = Set256<W>(units.lf);
  const __m256i delimiter = Set256<W>(units.delimiter);
  Masks masks;
  for (std::size_t k = 0; k < 2; ++k, p += 32 * W) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = W == 1 ? a : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    masks.quotes |= Bits32(Compare32<W>(a, b, quote)) << (32 * k);
    masks.lineEnds |= Bits32(_mm256_or_si256(Compare32<W>(a, b, cr), Compare32<W>(a, b, lf)))
                      << (32 * k);
    masks.delimiters |= Bits32(Compare32<W>(a, b, delimiter)) << (32 * k);
  }
  return masks;
}

// 64 UTF-16 units in two registers compared with `unit`.
__attribute__((target("avx512bw"), always_inline)) inline std::uint64_t Units64(
    const __m512i& a, const __m512i& b, std::uint16_t unit) {
  const __m512i wanted = _mm512_set1_epi16(static_cast<short>(unit));
  return std::uint64_t{_mm512_cmpeq_epi16_mask(a, wanted)} |
         std::uint64_t{_mm512_cmpeq_epi16_mask(b, wanted)} << 32;
}

template <std::size_t W>
__attribute__((target("avx512bw"), always_inline)) inline Masks Avx512Masks(const char* p,
                                                                            const Units& units) {
  Masks masks;
  if constexpr (W == 1) {
    const __m512i a = _mm512_loadu_si512(p);
    masks.quotes = _mm512_cmpeq_epi8_mask(a, _mm512_set1_epi8(static_cast<char>(units.quote)));
    masks.lineEnds = _mm512_cmpeq_epi8_mask(a, _mm512_set1_epi8(static_cast<char>(units.cr))) |
                     _mm512_cmpeq_epi8_mask(a, _mm512_set1_epi8(static_cast<char>(units.lf)));
    masks.delimiters =
        _mm512_cmpeq_epi8_mask(a, _mm512_set1_epi8(static_cast<char>(units.delimiter)));
  } else {
    const __m512i a = _mm512_loadu_si512(p);
    const __m512i b = _mm512_loadu_si512(p + 64);
    masks.quotes = Units64(a, b, units.quote);
    masks.lineEnds = Units64(a, b, units.cr) | Units64(a, b, units.lf);
    masks.delimiters = Units64(a, b, units.delimiter);
  }
  return masks;
}
#endif

// ---- the walks, one per level ----

#define LUMVEX_QUOTE_TARGET
#define LUMVEX_QUOTE_WALK WalkPortable
#define LUMVEX_QUOTE_LINE_ENDS LineEndsPortable
#define LUMVEX_QUOTE_MASKS PortableMasks
#define LUMVEX_QUOTE_XOR XorByShifts
#include "engine/find/QuoteMaskWalk.inc"
#undef LUMVEX_QUOTE_WALK
#undef LUMVEX_QUOTE_LINE_ENDS
#undef LUMVEX_QUOTE_MASKS

#if defined(__SSE2__)
#define LUMVEX_QUOTE_WALK WalkSse2
#define LUMVEX_QUOTE_LINE_ENDS LineEndsSse2
#define LUMVEX_QUOTE_MASKS Sse2Masks
#include "engine/find/QuoteMaskWalk.inc"
#undef LUMVEX_QUOTE_WALK
#undef LUMVEX_QUOTE_LINE_ENDS
#undef LUMVEX_QUOTE_MASKS
#endif
#undef LUMVEX_QUOTE_TARGET
#undef LUMVEX_QUOTE_XOR

#if defined(LUMVEX_QUOTE_X86)
#define LUMVEX_QUOTE_XOR XorByClmul
#define LUMVEX_QUOTE_TARGET __attribute__((target("avx2,pclmul")))
#define LUMVEX_QUOTE_WALK WalkAvx2
#define LUMVEX_QUOTE_LINE_ENDS LineEndsAvx2
#define LUMVEX_QUOTE_MASKS Avx2Masks
#include "engine/find/QuoteMaskWalk.inc"
#undef LUMVEX_QUOTE_TARGET
#undef LUMVEX_QUOTE_WALK
#undef LUMVEX_QUOTE_LINE_ENDS
#undef LUMVEX_QUOTE_MASKS

#define LUMVEX_QUOTE_TARGET __attribute__((target("avx512bw,pclmul")))
#define LUMVEX_QUOTE_WALK WalkAvx512
#define LUMVEX_QUOTE_LINE_ENDS LineEndsAvx512
#define LUMVEX_QUOTE_MASKS Avx512Masks
#include "engine/find/QuoteMaskWalk.inc"
#undef LUMVEX_QUOTE_TARGET
#undef LUMVEX_QUOTE_WALK
#undef LUMVEX_QUOTE_LINE_ENDS
#undef LUMVEX_QUOTE_MASKS
#undef LUMVEX_QUOTE_XOR
#endif

// The level this processor runs: AVX2 and AVX-512 multiply with PCLMULQDQ as well.
SimdLevel Runnable(SimdLevel wanted) {
  SimdLevel level = SimdLevels::Clamp(wanted);
#if defined(LUMVEX_QUOTE_X86)
  if (level >= SimdLevel::kAvx2 && !__builtin_cpu_supports("pclmul")) level = SimdLevel::kSse2;
#endif
#if !defined(__SSE2__)
  level = SimdLevel::kPortable;
#endif
  return level;
}

std::uint16_t Stored(char16_t unit, const std::optional<ByteOrder>& order) {
  return order ? Utf16::Stored(unit, *order) : static_cast<std::uint16_t>(unit);
}

}  // namespace

struct QuoteMaskWalks {
  template <std::size_t W>
  static QuoteMaskScanner::WalkFunction For(SimdLevel level) {
    switch (level) {
#if defined(LUMVEX_QUOTE_X86)
      case SimdLevel::kAvx512:
        return &Call<W, WalkAvx512<W>>;
      case SimdLevel::kAvx2:
        return &Call<W, WalkAvx2<W>>;
#endif
#if defined(__SSE2__)
      case SimdLevel::kSse2:
        return &Call<W, WalkSse2<W>>;
#endif
      default:
        return &Call<W, WalkPortable<W>>;
    }
  }

  template <std::size_t W>
  static QuoteMaskScanner::LineEndsFunction LineEndsFor(SimdLevel level) {
    switch (level) {
#if defined(LUMVEX_QUOTE_X86)
      case SimdLevel::kAvx512:
        return &LineEndsAvx512<W>;
      case SimdLevel::kAvx2:
        return &LineEndsAvx2<W>;
#endif
#if defined(__SSE2__)
      case SimdLevel::kSse2:
        return &LineEndsSse2<W>;
#endif
      default:
        return &LineEndsPortable<W>;
    }
  }

  static Units UnitsOf(const QuoteMaskScanner& scanner) {
    return {scanner.quote_, scanner.cr_, scanner.lf_, scanner.delimiter_, scanner.neutral_};
  }

  template <std::size_t W,
            QuoteMaskScanner::Result (*Walk)(Units, const char*, const char*, std::int64_t,
                                             std::int64_t, QuoteMaskScanner::EndBits)>
  static QuoteMaskScanner::Result Call(const QuoteMaskScanner& scanner, const char* first,
                                       const char* last, std::int64_t offset, std::int64_t longest,
                                       QuoteMaskScanner::EndBits ends) {
    return Walk(UnitsOf(scanner), first, last, offset, longest, ends);
  }
};

QuoteMaskScanner::QuoteMaskScanner(SimdLevel level, std::optional<ByteOrder> order,
                                   char16_t delimiter)
    : level_(Runnable(level)),
      width_(order ? 2 : 1),
      quote_(Stored(u'"', order)),
      cr_(Stored(u'\r', order)),
      lf_(Stored(u'\n', order)),
      delimiter_(Stored(delimiter, order)),
      neutral_(Stored(u'x', order)),
      walk_(width_ == 1 ? QuoteMaskWalks::For<1>(level_) : QuoteMaskWalks::For<2>(level_)),
      lineEnds_(width_ == 1 ? QuoteMaskWalks::LineEndsFor<1>(level_)
                            : QuoteMaskWalks::LineEndsFor<2>(level_)) {}

QuoteMaskScanner::Result QuoteMaskScanner::Walk(const char* first, const char* last,
                                                std::int64_t offset, std::int64_t longestField,
                                                EndBits ends) const {
  return walk_(*this, first, last, offset, longestField, ends);
}

}  // namespace lumvex
