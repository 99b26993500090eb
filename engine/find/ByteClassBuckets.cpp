#include "engine/find/ByteClassBuckets.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

constexpr std::size_t kTable = 128;
// Which bytes a string has at the offsets looked at (an index into kinds_ per group).
constexpr int kHigh = 0;    // all from 0x80 (Chinese in GBK or UTF-8)
constexpr int kLow = 1;     // all below (digits, Latin letters)
constexpr int kEither = 2;  // some of each

// Offsets looked at: for a few strings three (one keyword in two encodings: 24 GB/s in
// lumvex-multi-bench against 22.5 with four and 19 with six), else six (50 keywords: 15.6 GB/s
// against 9.7 with four; 500 names: 5.4 against 2.5), or the strings' window when shorter.
constexpr std::size_t kFewStrings = 16;
constexpr std::size_t kFewOffsets = 3;
constexpr std::size_t kOffsets = 6;
static_assert(kOffsets <= ByteClassBuckets::kMaxOffsets);
// Two groups of buckets (two lookups an offset) only for long lists of Chinese strings: 500
// names (1,000 strings) 5.4 GB/s against 4.6 with one group. Lists with many ASCII strings (phone
// and order numbers) pass most runs of digits whatever the buckets, and run faster on one
// group: 10,000 keywords 3.3 against 3.0, 2,000 keywords 4.0 against 3.7, 50 keywords 15.6
// against 8.6.
constexpr std::size_t kTwoGroupsFrom = 256;

// A byte of a (lowered) string and, when folding, its upper-case twin.
std::vector<unsigned char> Variants(char c, bool fold) {
  const auto b = static_cast<unsigned char>(c);
  if (fold && static_cast<unsigned>(b - 'a') < 26u) {
    return {b, static_cast<unsigned char>(b ^ 0x20)};
  }
  return {b};
}

int KindOf(std::string_view bytes, std::size_t offsets) {
  bool low = false, high = false;
  for (std::size_t k = 0; k < offsets; ++k) {
    (static_cast<unsigned char>(bytes[k]) < 0x80 ? low : high) = true;
  }
  return low && high ? kEither : high ? kHigh : kLow;
}

// Sorts ASCII strings first, Chinese last, so that few buckets hold both.
int KindRank(int kind) { return kind == kLow ? 0 : kind == kEither ? 1 : 2; }

}  // namespace

ByteClassBuckets::ByteClassBuckets(const LiteralList& literals,
                                   const std::vector<std::uint32_t>& ids, std::size_t window)
    : offsets_(std::min(window, ids.size() <= kFewStrings ? kFewOffsets : kOffsets)) {
  std::size_t high = 0;
  for (const std::uint32_t id : ids) high += KindOf(literals.Bytes(id), offsets_) == kHigh;
  groups_ = ids.size() > kTwoGroupsFrom && high * 4 >= ids.size() * 3 ? 2 : 1;
  // Strings with the same first bytes share a bucket, so a bucket's tables stay sparse.
  std::vector<std::uint32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::string_view x = literals.Bytes(a).substr(0, offsets_);
    const std::string_view y = literals.Bytes(b).substr(0, offsets_);
    const int rx = KindRank(KindOf(x, offsets_)), ry = KindRank(KindOf(y, offsets_));
    return rx != ry ? rx < ry : x < y;
  });
  BuildTables(literals, sorted);
  PickLoop();
}

ByteClassBuckets::Bucket ByteClassBuckets::BucketOf(std::size_t rank, std::size_t count) const {
  const std::size_t bucket = rank * 8 * groups_ / count;
  return {bucket / 8, static_cast<unsigned char>(1u << (bucket % 8))};
}

void ByteClassBuckets::BuildTables(const LiteralList& literals,
                                   const std::vector<std::uint32_t>& sorted) {
  tables_.assign(groups_ * offsets_ * kTable, 0);
  nibbles_.assign(groups_ * offsets_ * 32, 0);
  std::vector<int> bucketKinds(8 * groups_, -1);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Bucket bucket = BucketOf(i, sorted.size());
    const std::string_view bytes = literals.Bytes(sorted[i]);
    int& kind = bucketKinds[i * 8 * groups_ / sorted.size()];
    const int own = KindOf(bytes, offsets_);
    kind = kind < 0 || kind == own ? own : kEither;
    for (std::size_t k = 0; k < offsets_; ++k) {
      unsigned char* table = &tables_[(bucket.group * offsets_ + k) * kTable];
      unsigned char* nibbles = &nibbles_[(bucket.group * offsets_ + k) * 32];
      // Strings are kept lowered when folding; the text is looked up as it is.
      for (const unsigned char variant : Variants(bytes[k], literals.foldCase())) {
        table[variant & 0x7F] |= bucket.bit;
        nibbles[variant & 0xF] |= bucket.bit;
        nibbles[16 + (variant >> 4)] |= bucket.bit;
      }
    }
  }
  kinds_.assign(groups_ * 3, 0);
  for (std::size_t b = 0; b < bucketKinds.size(); ++b) {
    if (bucketKinds[b] >= 0) kinds_[b / 8 * 3 + bucketKinds[b]] |= 1u << (b % 8);
  }
}

#ifdef LUMVEX_X86

#define LUMVEX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi,bmi2")))

struct ByteClassLoops {
  // Bit i set: byte i of the 64 from `block` lies in [from, last).
  static std::uint64_t Readable(const char* block, const char* from, const char* last) {
    const std::ptrdiff_t end = last - block;
    const std::uint64_t below = end >= 64 ? ~0ULL : end <= 0 ? 0 : (1ULL << end) - 1;
    const std::ptrdiff_t begin = from - block;
    return begin <= 0 ? below : begin >= 64 ? 0 : below & ~0ULL << begin;
  }

  // Offset k of the block: its tables' entries for the bytes k on, for every group; and the
  // bytes' running AND and OR, whose top bits tell where the bytes looked at are all from 0x80
  // or all below.
  template <std::size_t G, std::size_t K, std::size_t k>
  LUMVEX_AVX512 __attribute__((always_inline)) static inline void Offset(
      __m512i (&alive)[G], __m512i& all, __m512i& any, __m512i cur, __m512i lanes,
      const __m512i (&low)[G][K], const __m512i (&high)[G][K]) {
    __m512i bytes = cur;
    if constexpr (k > 0) {
      // Within each 16-byte lane, the lane's bytes from k on, then the next lane's first k.
      bytes = _mm512_alignr_epi8(lanes, cur, k);
      all = _mm512_and_si512(all, bytes);
      any = _mm512_or_si512(any, bytes);
    }
    for (std::size_t g = 0; g < G; ++g) {
      const __m512i found = _mm512_permutex2var_epi8(low[g][k], bytes, high[g][k]);
      alive[g] = k == 0 ? found : _mm512_and_si512(alive[g], found);
    }
    if constexpr (k + 1 < K) Offset<G, K, k + 1>(alive, all, any, cur, lanes, low, high);
  }

  // The fingerprint test of the candidate at `at`, whose 8 bytes are in `word`: 1 if it passes.
  template <bool kFold>
  static std::uint64_t ProbeWord(const ByteClassBuckets::Probe& probe, std::uint64_t word) {
    const std::uint64_t window = probe.windowMasks[word & 0xFF];
    if (kFold) word = LiteralList::LowerWord(word);
    const std::uint32_t bit = ByteClassBuckets::Hash(word & window, probe.shift);
    return probe.bitmap[bit >> 6] >> (bit & 63) & 1;
  }

  static std::uint64_t Word(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
  }

  // The candidates of `mask` passing the fingerprint test, the block's 64 positions each with 8
  // bytes to read before `last`. Most blocks have four candidates or fewer: they are tested
  // without a branch on how many (a slot without one tests position 63, dropped at the end
  // unless it is a candidate), the rest in a loop.
  template <bool kFold>
  static std::uint64_t ProbeBlock(const ByteClassBuckets::Probe& probe, const char* block,
                                  std::uint64_t mask) {
    std::uint64_t rest = mask, marked = 0;
    for (int slot = 0; slot < 4; ++slot) {
      const int i = __builtin_ctzll(rest | 1ULL << 63);
      rest &= rest - 1;
      marked |= ProbeWord<kFold>(probe, Word(block + i)) << i;
    }
    for (; rest != 0; rest &= rest - 1) {
      const int i = __builtin_ctzll(rest);
      marked |= ProbeWord<kFold>(probe, Word(block + i)) << i;
    }
    return marked & mask;
  }

  // The same near `last`, reading only the bytes before it.
  static std::uint64_t ProbeBlockEnd(const ByteClassBuckets::Probe& probe, const char* block,
                                     std::uint64_t mask, const char* last) {
    std::uint64_t marked = 0;
    for (; mask != 0; mask &= mask - 1) {
      const int i = __builtin_ctzll(mask);
      const char* at = block + i;
      std::uint64_t word = 0;
      std::memcpy(&word, at, std::min<std::size_t>(8, static_cast<std::size_t>(last - at)));
      marked |= (probe.fold ? ProbeWord<true>(probe, word) : ProbeWord<false>(probe, word)) << i;
    }
    return marked;
  }

  // The AVX-512 loop: whole 64-byte blocks at aligned addresses, the bytes at offsets 1 to K - 1
  // shifted in from the next block (unaligned loads of text not in the cache cost far more).
  // kKinds: which kinds of buckets there are (bit 1 << kHigh etc.); lists of one kind need only
  // one of the two tests of the bytes' top bits.
  template <std::size_t G, std::size_t K, bool kProbe, int kKinds>
  LUMVEX_AVX512 static std::uint64_t Next(const ByteClassBuckets& buckets,
                                          const ByteClassBuckets::Probe* probe, const char*& start,
                                          const char* stop, const char* last) {
    const char* from = start;
    if (from >= stop) return 0;
    __m512i low[G][K], high[G][K], either[G], highOrEither[G], lowOrEither[G];
    const unsigned char* tables = buckets.tables_.data();
    const unsigned char* kinds = buckets.kinds_.data();
    for (std::size_t g = 0; g < G; ++g) {
      for (std::size_t k = 0; k < K; ++k) {
        low[g][k] = _mm512_loadu_si512(tables + (g * K + k) * kTable);
        high[g][k] = _mm512_loadu_si512(tables + (g * K + k) * kTable + 64);
      }
      const unsigned char e = kinds[g * 3 + kEither];
      either[g] = _mm512_set1_epi8(static_cast<char>(e));
      highOrEither[g] = _mm512_set1_epi8(static_cast<char>(kinds[g * 3 + kHigh] | e));
      lowOrEither[g] = _mm512_set1_epi8(static_cast<char>(kinds[g * 3 + kLow] | e));
    }
    const char* block =
        reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(from) & ~std::uintptr_t{63});
    std::uint64_t valid = ~0ULL << (from - block);
    __m512i cur = _mm512_maskz_loadu_epi8(Readable(block, from, last), block);
    for (;;) {
      const __m512i next =
          last - block >= 128
              ? _mm512_load_si512(block + 64)
              : _mm512_maskz_loadu_epi8(Readable(block + 64, block + 64, last), block + 64);
      // (GCC 12's unmasked form starts from an "undefined" register that -Wmaybe-uninitialized
      // takes for an uninitialised variable; with a full mask it is the same instruction.)
      const __m512i lanes = _mm512_maskz_alignr_epi64(0xFF, next, cur, 2);
      __m512i alive[G];
      __m512i all = cur, any = cur;
      Offset<G, K, 0>(alive, all, any, cur, lanes, low, high);
      std::uint64_t mask;
      if constexpr (kKinds == 1 << kHigh || kKinds == 1 << kLow) {
        __m512i passed = alive[0];
        for (std::size_t g = 1; g < G; ++g) passed = _mm512_or_si512(passed, alive[g]);
        mask = _mm512_test_epi8_mask(passed, passed) &
               (kKinds == 1 << kHigh ? _mm512_movepi8_mask(all)
                                     : _knot_mask64(_mm512_movepi8_mask(any)));
      } else {
        const __mmask64 allHigh = _mm512_movepi8_mask(all);
        const __mmask64 allLow = _knot_mask64(_mm512_movepi8_mask(any));
        __m512i passed = _mm512_setzero_si512();
        for (std::size_t g = 0; g < G; ++g) {
          __m512i allowed = _mm512_mask_mov_epi8(either[g], allHigh, highOrEither[g]);
          allowed = _mm512_mask_mov_epi8(allowed, allLow, lowOrEither[g]);
          passed = _mm512_or_si512(passed, _mm512_and_si512(alive[g], allowed));
        }
        mask = _mm512_test_epi8_mask(passed, passed);
      }
      mask &= valid;
      if (stop - block < 64) mask &= (1ULL << (stop - block)) - 1;
      if (kProbe && mask != 0) {
        mask = last - block < 128 ? ProbeBlockEnd(*probe, block, mask, last)
               : probe->fold      ? ProbeBlock<true>(*probe, block, mask)
                                  : ProbeBlock<false>(*probe, block, mask);
      }
      if (mask != 0) {
        start = block;
        return mask;
      }
      block += 64;
      if (block >= stop) break;
      cur = next;
      valid = ~0ULL;
    }
    start = stop;
    return 0;
  }

  // AVX2 has no permute across a whole register: each byte is looked up by its two halves in
  // 16-entry tables (a bucket passes a byte when some string of it has its low half there and
  // some string its high half), 32 positions at a time.
  template <std::size_t G>
  __attribute__((target("avx2"))) static std::uint32_t Nibbles32(const unsigned char* nibbles,
                                                                 std::size_t offsets,
                                                                 const char* p) {
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    __m256i alive[G];
    for (std::size_t g = 0; g < G; ++g) alive[g] = _mm256_set1_epi8(-1);
    for (std::size_t k = 0; k < offsets; ++k) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
      const __m256i low = _mm256_and_si256(bytes, low4);
      const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4);
      for (std::size_t g = 0; g < G; ++g) {
        const unsigned char* t = nibbles + (g * offsets + k) * 32;
        const __m256i byLow = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t))), low);
        const __m256i byHigh = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16))),
            high);
        alive[g] = _mm256_and_si256(alive[g], _mm256_and_si256(byLow, byHigh));
      }
    }
    __m256i any = alive[0];
    for (std::size_t g = 1; g < G; ++g) any = _mm256_or_si256(any, alive[g]);
    const __m256i dead = _mm256_cmpeq_epi8(any, _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(dead));
  }

  template <std::size_t G>
  __attribute__((target("avx2,bmi,bmi2"))) static std::uint64_t NextNibbles(
      const unsigned char* nibbles, std::size_t offsets, const ByteClassBuckets::Probe* probe,
      const char*& start, const char* stop, const char* last) {
    const char* p = start;
    const auto reach = static_cast<std::ptrdiff_t>(64 + offsets - 1);
    while (p < stop && last - p >= reach) {
      std::uint64_t mask = Nibbles32<G>(nibbles, offsets, p) |
                           static_cast<std::uint64_t>(Nibbles32<G>(nibbles, offsets, p + 32)) << 32;
      if (stop - p < 64) mask &= (1ULL << (stop - p)) - 1;
      if (probe != nullptr && mask != 0) {
        mask = last - p < 64 + 8 ? ProbeBlockEnd(*probe, p, mask, last)
               : probe->fold     ? ProbeBlock<true>(*probe, p, mask)
                                 : ProbeBlock<false>(*probe, p, mask);
      }
      if (mask != 0) {
        start = p;
        return mask;
      }
      p += 64;
    }
    start = std::min(p, stop);
    return 0;
  }

  template <std::size_t G, bool kProbe, int kKinds, std::size_t... kOffsets>
  static ByteClassBuckets::NextFunction Pick(std::size_t offsets,
                                             std::index_sequence<kOffsets...>) {
    ByteClassBuckets::NextFunction found = nullptr;
    ((found = offsets == kOffsets + 1 ? &Next<G, kOffsets + 1, kProbe, kKinds> : found), ...);
    return found;
  }

  template <bool kProbe, int kKinds>
  static ByteClassBuckets::NextFunction Pick(std::size_t groups, std::size_t offsets) {
    const auto all = std::make_index_sequence<ByteClassBuckets::kMaxOffsets>();
    return groups == 1 ? Pick<1, kProbe, kKinds>(offsets, all)
                       : Pick<2, kProbe, kKinds>(offsets, all);
  }

  template <bool kProbe>
  static ByteClassBuckets::NextFunction Pick(std::size_t groups, std::size_t offsets, int kinds) {
    return kinds == 1 << kHigh  ? Pick<kProbe, 1 << kHigh>(groups, offsets)
           : kinds == 1 << kLow ? Pick<kProbe, 1 << kLow>(groups, offsets)
                                : Pick<kProbe, 7>(groups, offsets);
  }
};

std::uint64_t ByteClassBuckets::Next(const char*& p, const char* stop, const char* last,
                                     const Probe* probe) const {
  return probe != nullptr ? nextProbed_(*this, probe, p, stop, last)
                          : next_(*this, nullptr, p, stop, last);
}

std::uint64_t ByteClassBuckets::NextAvx2(const char*& p, const char* stop, const char* last,
                                         const Probe* probe) const {
  return groups_ == 1
             ? ByteClassLoops::NextNibbles<1>(nibbles_.data(), offsets_, probe, p, stop, last)
             : ByteClassLoops::NextNibbles<2>(nibbles_.data(), offsets_, probe, p, stop, last);
}

void ByteClassBuckets::PickLoop() {
  int kinds = 0;
  for (std::size_t g = 0; g < groups_; ++g) {
    for (const int kind : {kHigh, kLow, kEither})
      kinds |= kinds_[g * 3 + kind] != 0 ? 1 << kind : 0;
  }
  next_ = ByteClassLoops::Pick<false>(groups_, offsets_, kinds);
  nextProbed_ = ByteClassLoops::Pick<true>(groups_, offsets_, kinds);
}
#else
std::uint64_t ByteClassBuckets::Next(const char*&, const char*, const char*, const Probe*) const {
  return 0;
}
std::uint64_t ByteClassBuckets::NextAvx2(const char*&, const char*, const char*,
                                         const Probe*) const {
  return 0;
}

void ByteClassBuckets::PickLoop() {}
#endif

}  // namespace lumvex
