#pragma once
// BucketScan: the vector search loop over ByteClassBuckets' tables, for a filter of strings that
// tells which candidate positions are worth a look and which of its strings lie there. Included
// only by the filters' .cpp files.
//
// The loop works in chunks of up to 16 blocks of 64 positions: first the tables give each
// block's candidates (a 64-bit mask), then the candidates of the chunk are packed into a list and
// probed left to right, and the few that pass are confirmed. Kept apart, the stages overlap in
// the processor; probed block by block, each block waited for the one before it.
//
// A filter provides
//   static constexpr std::size_t kReach;  // bytes a probe reads from a position, at most 64
//   static constexpr std::size_t kFewestOffsets;  // its buckets look at no fewer bytes
//   Prober MakeProber() const;  // made once per search; prober(at) is 1 when one of its
//                               // strings may start at `at`; prober.Pairs() is null or a
//                               // table of the strings' first two bytes (a bit per pair)
//   std::uint32_t Confirm(const char* at, const char* last) const;  // the lowest id lying in
//                                         // [at, last) from `at`, UINT32_MAX when none does
//   const void* Owner() const;  // the filter, as a SearchCursor::Memo knows it
// A prober may be handed a copy of the text's last bytes padded with zeros; Confirm always gets
// the text itself.
//
// Given a SearchCursor::Memo, a search that returns a hit leaves the chunk's candidates there;
// the next search that starts within that chunk (Resume) probes the rest of them, without vectors,
// before the loop runs on from the chunk's end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/find/ByteClassBuckets.h"
#include "engine/find/LiteralList.h"
#include "engine/find/SearchCursor.h"
#include "engine/find/SimdLevel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_BUCKET_SCAN_X86 1
#endif

namespace lumvex::bucket_scan {

template <class Filter>
using ScanFunction = LiteralHit (*)(const ByteClassBuckets&, const Filter&, const char* first,
                                    const char* stop, const char* last, SearchCursor::Memo* memo);

// Where the loop is in the text, and the copy of its last bytes: blocks read 64 bytes past
// themselves and probes kReach past a position, so the last 128 bytes are searched in a copy
// padded with zeros (in `tail`, of SearchCursor::Memo::kTailBytes), and nothing outside
// [first, last) is read.
class Chunks {
 public:
  static constexpr int kMaxBlocks = SearchCursor::Memo::kMaxBlocks;

  Chunks(const char* first, const char* stop, const char* last, char* tail)
      : src_(first), base_(first), stop_(stop), avail_(last - first), tail_(tail) {}

  // Sets up the next chunk: false when no position before `stop` is left.
  bool Next() {
    if (base_ >= stop_ || avail_ <= 0) return false;
    if (!inTail_ && avail_ >= 128) {
      blocks_ = static_cast<int>(std::min<std::ptrdiff_t>(kMaxBlocks, (avail_ - 64) / 64));
    } else {
      if (!inTail_) {
        std::memset(tail_, 0, SearchCursor::Memo::kTailBytes);
        std::memcpy(tail_, src_, static_cast<std::size_t>(avail_));
        src_ = tail_;
        inTail_ = true;
      }
      blocks_ = static_cast<int>(std::min<std::ptrdiff_t>(2, (avail_ + 63) / 64));
    }
    return true;
  }
  // Positions of block j to keep: those before `stop`.
  std::uint64_t Keep(int j) const {
    const std::ptrdiff_t before = stop_ - (base_ + 64 * j);
    return before >= 64 ? ~0ULL : before <= 0 ? 0 : (1ULL << before) - 1;
  }
  bool Whole() const { return stop_ - base_ >= 64 * blocks_; }
  // Where the chunk's positions end (none at or past `stop` is a candidate).
  const char* Covered() const { return std::min(stop_, base_ + 64 * blocks_); }
  void Advance() {
    src_ += 64 * blocks_;
    base_ += 64 * blocks_;
    avail_ -= 64 * blocks_;
  }
  int blocks() const { return blocks_; }
  const char* src() const { return src_; }    // what the vectors and probes read
  const char* base() const { return base_; }  // the text at src()

 private:
  const char* src_;
  const char* base_;
  const char* stop_;
  std::ptrdiff_t avail_;
  char* tail_;
  bool inTail_ = false;
  int blocks_ = 0;
};

// Probes the candidates at src + offsets[i] from i = `next` up to `n`, left to right, confirming
// each that passes; `next` is left at the candidate after the hit, or at `n`.
template <class Filter, class Prober>
__attribute__((always_inline)) inline LiteralHit ProbeAndConfirm(
    const Filter& filter, const Prober& probe, const char* src, const char* base,
    const std::uint16_t* offsets, int& next, int n, const char* last) {
  // Few candidates pass, so the branch on each is well predicted; a hit ends the chunk's probes.
  for (; next < n; ++next) {
    if (__builtin_expect(probe(src + offsets[next]) == 0, 1)) continue;
    const char* at = base + offsets[next];
    if (const std::uint32_t id = filter.Confirm(at, last); id != UINT32_MAX) {
      ++next;
      return {at, id};
    }
  }
  return {};
}

// Keeps the chunk whose candidates a search stopped in, for Resume.
inline void Remember(SearchCursor::Memo& memo, const void* owner, const Chunks& chunks, int count,
                     int next, const char* last) {
  memo.owner = owner;
  memo.base = chunks.base();
  memo.src = chunks.src();
  memo.covered = chunks.Covered();
  memo.last = last;
  memo.count = count;
  memo.next = next;
}

// The search from `first` in the chunk `memo` kept, if it is of this filter and the text it was
// read with reaches `last`: probes the candidates left in it. True when that decides the search
// (`hit` set, null when there is none before `stop`); false when the search must go on from the
// chunk's end, to which `first` is moved.
template <class Filter>
bool Resume(const Filter& filter, SearchCursor::Memo& memo, const char*& first, const char* stop,
            const char* last, LiteralHit& hit) {
  if (memo.owner != filter.Owner() || last > memo.last || first < memo.base ||
      first >= memo.covered) {
    return false;
  }
  const std::uint16_t* begin = memo.offsets;
  const std::uint16_t* end = begin + memo.count;
  const auto from = static_cast<std::uint16_t>(first - memo.base);
  // Searches go forward through the text, mostly a few candidates on from where the last ended.
  const std::uint16_t* offset = begin + memo.next;
  if (offset == begin || offset[-1] >= from) {
    offset = std::lower_bound(begin, end, from);
  } else {
    while (offset < end && *offset < from) ++offset;
  }
  const auto until = static_cast<std::uint16_t>(std::min(stop, memo.covered) - memo.base);
  int next = static_cast<int>(offset - begin);
  const auto to = static_cast<int>(std::lower_bound(offset, end, until) - begin);
  hit = ProbeAndConfirm(filter, filter.MakeProber(), memo.src, memo.base, begin, next, to, last);
  memo.next = next;
  if (hit.at != nullptr) return true;
  if (stop <= memo.covered) {
    hit = {};
    return true;
  }
  first = memo.covered;
  return false;
}

// The search of [first, stop) with `scan`, resumed from `memo` where it can be.
template <class Filter>
LiteralHit Search(ScanFunction<Filter> scan, const ByteClassBuckets& buckets, const Filter& filter,
                  const char* first, const char* stop, const char* last, SearchCursor::Memo* memo) {
  LiteralHit hit;
  if (memo != nullptr && Resume(filter, *memo, first, stop, last, hit)) return hit;
  return scan(buckets, filter, first, stop, last, memo);
}

#ifdef LUMVEX_BUCKET_SCAN_X86

#define LUMVEX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2")))
#define LUMVEX_AVX2 __attribute__((target("avx2,bmi,bmi2")))

// The candidates of 64 positions at a time with AVX-512 VBMI: 128-entry tables, the bytes at
// offsets 1 to K - 1 shifted in from the next 64 (which the next block loads anyway). kKinds:
// which kinds of buckets there are (bit 1 << kHigh etc.); lists of one kind need only one of the
// two tests of the bytes' top bits.
template <std::size_t G, std::size_t K, bool kProduct, int kKinds>
struct Masks512 {
  __m512i low[G][K], high[G][K], either[G], highOrEither[G], lowOrEither[G];

  LUMVEX_AVX512 explicit Masks512(const ByteClassBuckets& buckets) {
    const unsigned char* tables = buckets.Tables();
    const unsigned char* kinds = buckets.Kinds();
    for (std::size_t g = 0; g < G; ++g) {
      for (std::size_t k = 0; k < K; ++k) {
        low[g][k] = _mm512_loadu_si512(tables + (g * K + k) * 128);
        high[g][k] = _mm512_loadu_si512(tables + (g * K + k) * 128 + 64);
      }
      const unsigned char e = kinds[g * 3 + ByteClassBuckets::kEither];
      either[g] = _mm512_set1_epi8(static_cast<char>(e));
      highOrEither[g] =
          _mm512_set1_epi8(static_cast<char>(kinds[g * 3 + ByteClassBuckets::kHigh] | e));
      lowOrEither[g] =
          _mm512_set1_epi8(static_cast<char>(kinds[g * 3 + ByteClassBuckets::kLow] | e));
    }
  }

  // Offset k: the bytes k on, looked up in every group's table, and their running AND and OR,
  // whose top bits tell where the bytes looked at are all from 0x80 or all below.
  template <std::size_t k>
  LUMVEX_AVX512 __attribute__((always_inline)) inline void Offset(__m512i (&alive)[G], __m512i& all,
                                                                  __m512i& any, __m512i cur,
                                                                  __m512i lanes) const {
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
    if constexpr (k + 1 < K) Offset<k + 1>(alive, all, any, cur, lanes);
  }

  // Reads the 128 bytes from p.
  LUMVEX_AVX512 __attribute__((always_inline)) inline std::uint64_t operator()(
      const char* p) const {
    const __m512i cur = _mm512_loadu_si512(p);
    const __m512i next = _mm512_loadu_si512(p + 64);
    // (GCC 12's unmasked form starts from an "undefined" register that -Wmaybe-uninitialized
    // takes for an uninitialised variable; with a full mask it is the same instruction.)
    const __m512i lanes = _mm512_maskz_alignr_epi64(0xFF, next, cur, 2);
    __m512i alive[G];
    __m512i all = cur, any = cur;
    Offset<0>(alive, all, any, cur, lanes);
    constexpr int kHighOnly = 1 << ByteClassBuckets::kHigh;
    constexpr int kLowOnly = 1 << ByteClassBuckets::kLow;
    if constexpr (kKinds == kHighOnly || kKinds == kLowOnly) {
      const std::uint64_t kind =
          kKinds == kHighOnly ? _mm512_movepi8_mask(all) : _knot_mask64(_mm512_movepi8_mask(any));
      std::uint64_t mask;
      if constexpr (kProduct) {
        mask = kind;
        for (std::size_t g = 0; g < G; ++g) mask &= _mm512_test_epi8_mask(alive[g], alive[g]);
      } else {
        __m512i passed = alive[0];
        for (std::size_t g = 1; g < G; ++g) passed = _mm512_or_si512(passed, alive[g]);
        mask = _mm512_test_epi8_mask(passed, passed) & kind;
      }
      return mask;
    } else {
      const __mmask64 allHigh = _mm512_movepi8_mask(all);
      const __mmask64 allLow = _knot_mask64(_mm512_movepi8_mask(any));
      std::uint64_t mask = ~0ULL;
      __m512i passed = _mm512_setzero_si512();
      for (std::size_t g = 0; g < G; ++g) {
        __m512i allowed = _mm512_mask_mov_epi8(either[g], allHigh, highOrEither[g]);
        allowed = _mm512_mask_mov_epi8(allowed, allLow, lowOrEither[g]);
        if constexpr (kProduct) {
          mask &= _mm512_test_epi8_mask(alive[g], allowed);
        } else {
          passed = _mm512_ternarylogic_epi64(passed, alive[g], allowed, 0xF8);  // a | (b & c)
        }
      }
      return kProduct ? mask : _mm512_test_epi8_mask(passed, passed);
    }
  }
};

// The same with AVX2: each byte looked up by its two halves in 16-entry tables (a bucket passes a
// byte when some string of it has its low half there and some string its high half), 32
// positions at a time. Reads the 64 + K - 1 bytes from p.
template <std::size_t G, std::size_t K, bool kProduct>
struct Masks256 {
  const unsigned char* nibbles;

  explicit Masks256(const ByteClassBuckets& buckets) : nibbles(buckets.Nibbles()) {}

  LUMVEX_AVX2 __attribute__((always_inline)) inline std::uint32_t Half(const char* p) const {
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    __m256i alive[G];
    for (std::size_t g = 0; g < G; ++g) alive[g] = _mm256_set1_epi8(-1);
    for (std::size_t k = 0; k < K; ++k) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
      const __m256i low = _mm256_and_si256(bytes, low4);
      const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4);
      for (std::size_t g = 0; g < G; ++g) {
        const unsigned char* t = nibbles + (g * K + k) * 32;
        const __m256i byLow = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t))), low);
        const __m256i byHigh = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16))),
            high);
        alive[g] = _mm256_and_si256(alive[g], _mm256_and_si256(byLow, byHigh));
      }
    }
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (kProduct) {
      std::uint32_t mask = ~0u;
      for (std::size_t g = 0; g < G; ++g) {
        mask &=
            ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alive[g], zero)));
      }
      return mask;
    } else {
      __m256i passed = alive[0];
      for (std::size_t g = 1; g < G; ++g) passed = _mm256_or_si256(passed, alive[g]);
      return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(passed, zero)));
    }
  }

  LUMVEX_AVX2 __attribute__((always_inline)) inline std::uint64_t operator()(const char* p) const {
    return Half(p) | static_cast<std::uint64_t>(Half(p + 32)) << 32;
  }
};

// The loop itself, once per vector level: the include defines Scan in the namespace around it
// for the target given.
namespace avx512 {
#define LUMVEX_SCAN_TARGET LUMVEX_AVX512
#define LUMVEX_SCAN_COMPRESS 1
#include "engine/find/BucketScanLoop.inc"
#undef LUMVEX_SCAN_COMPRESS
#undef LUMVEX_SCAN_TARGET
}  // namespace avx512

namespace avx2 {
#define LUMVEX_SCAN_TARGET LUMVEX_AVX2
#define LUMVEX_SCAN_COMPRESS 0
#include "engine/find/BucketScanLoop.inc"
#undef LUMVEX_SCAN_COMPRESS
#undef LUMVEX_SCAN_TARGET
}  // namespace avx2

template <class Filter, std::size_t G, std::size_t K, bool kProduct, int kKinds>
LiteralHit Avx512(const ByteClassBuckets& buckets, const Filter& filter, const char* first,
                  const char* stop, const char* last, SearchCursor::Memo* memo) {
  const Masks512<G, K, kProduct, kKinds> masks(buckets);
  return avx512::Scan(masks, filter, first, stop, last, memo);
}

template <class Filter, std::size_t G, std::size_t K, bool kProduct>
LiteralHit Avx2(const ByteClassBuckets& buckets, const Filter& filter, const char* first,
                const char* stop, const char* last, SearchCursor::Memo* memo) {
  const Masks256<G, K, kProduct> masks(buckets);
  return avx2::Scan(masks, filter, first, stop, last, memo);
}

// The loop for the buckets' shape at `level`; null below AVX2 (the filter's own loop serves).
template <class Filter>
ScanFunction<Filter> PickScan(const ByteClassBuckets& buckets, SimdLevel level) {
  ScanFunction<Filter> found = nullptr;
  const auto pick = [&]<std::size_t G, bool kProduct>() {
    const auto byOffsets = [&]<std::size_t... k>(std::index_sequence<k...>) {
      const auto one = [&]<std::size_t K>() {
        // Fewer offsets than the filter's buckets ever have get no loop.
        if constexpr (K >= Filter::kFewestOffsets) {
          if (buckets.offsets() != K) return;
          if (level >= SimdLevel::kAvx512) {
            const int kinds = buckets.kindsPresent();
            constexpr int kHighOnly = 1 << ByteClassBuckets::kHigh;
            constexpr int kLowOnly = 1 << ByteClassBuckets::kLow;
            found = kinds == kHighOnly  ? &Avx512<Filter, G, K, kProduct, kHighOnly>
                    : kinds == kLowOnly ? &Avx512<Filter, G, K, kProduct, kLowOnly>
                                        : &Avx512<Filter, G, K, kProduct, 7>;
          } else {
            found = &Avx2<Filter, G, K, kProduct>;
          }
        }
      };
      (one.template operator()<k + 1>(), ...);
    };
    byOffsets(std::make_index_sequence<ByteClassBuckets::kMaxOffsets>());
  };
  if (level < SimdLevel::kAvx2) return nullptr;
  if (buckets.groups() == 1) {
    pick.template operator()<1, false>();
  } else if (buckets.product()) {
    pick.template operator()<2, true>();
  } else {
    pick.template operator()<2, false>();
  }
  return found;
}

#else

template <class Filter>
ScanFunction<Filter> PickScan(const ByteClassBuckets&, SimdLevel) {
  return nullptr;
}

#endif

}  // namespace lumvex::bucket_scan
