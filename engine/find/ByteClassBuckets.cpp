#include "engine/find/ByteClassBuckets.h"

#include <algorithm>
#include <string_view>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

constexpr std::size_t kTable = 256;
// Which bytes the strings have in the offsets looked at: below 0x80 only (ASCII: one permute per
// lookup), 0x80 and above only (CJK text: one permute), or both (two permutes and a blend).
constexpr int kBelow = 0;
constexpr int kAbove = 1;
constexpr int kMixed = 2;

// Up to this many strings even the AVX-512 level takes AVX2's loop: with a bucket or nearly one
// for each string, the tables of half bytes pass little more than the whole-byte ones and their
// shuffles cost less than the permutes. In lumvex-multi-bench (128 MiB of GBK records, three
// interleaved runs): one keyword (2 strings) 11.6-12.0 GB/s against 7.8-8.1 with the 256-entry
// tables and 9.0-9.6 with 128-entry tables of a hash of two bytes; eight keywords 11.1-11.4
// against 9.3-10.7 and 8.1-8.5. From 24 to 64 strings the two kinds were within 15% either
// way; at 100 strings the whole bytes were far faster (6.6 against 3.7 GB/s).
constexpr std::size_t kFewStrings = 16;

// A byte of a (lowered) string and, when folding, its upper-case twin.
std::vector<unsigned char> Variants(char c, bool fold) {
  const auto b = static_cast<unsigned char>(c);
  if (fold && static_cast<unsigned>(b - 'a') < 26u) {
    return {b, static_cast<unsigned char>(b ^ 0x20)};
  }
  return {b};
}

}  // namespace

ByteClassBuckets::ByteClassBuckets(const LiteralList& literals,
                                   const std::vector<std::uint32_t>& ids, std::size_t window)
    : offsets_(std::min(window, ids.size() <= kFewStrings ? 3
                                : ids.size() <= 256       ? 4
                                                          : kMaxOffsets)),
      groups_(ids.size() <= kFewStrings ? 1 : 2),
      few_(ids.size() <= kFewStrings) {
  // Strings with the same first bytes share a bucket, so a bucket's tables stay sparse.
  std::vector<std::uint32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
    return literals.Bytes(a).substr(0, offsets_) < literals.Bytes(b).substr(0, offsets_);
  });
  BuildByteTables(literals, sorted);
  PickLoop();
}

ByteClassBuckets::Bucket ByteClassBuckets::BucketOf(std::size_t rank, std::size_t count) const {
  const std::size_t bucket = rank * 8 * groups_ / count;
  return {bucket / 8, static_cast<unsigned char>(1u << (bucket % 8))};
}

void ByteClassBuckets::BuildByteTables(const LiteralList& literals,
                                       const std::vector<std::uint32_t>& sorted) {
  tables_.assign(groups_ * offsets_ * kTable, 0);
  nibbles_.assign(groups_ * offsets_ * 32, 0);
  bool below = false, above = false;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Bucket bucket = BucketOf(i, sorted.size());
    const std::string_view bytes = literals.Bytes(sorted[i]);
    for (std::size_t k = 0; k < offsets_; ++k) {
      unsigned char* table = &tables_[(bucket.group * offsets_ + k) * kTable];
      unsigned char* nibbles = &nibbles_[(bucket.group * offsets_ + k) * 32];
      (static_cast<unsigned char>(bytes[k]) < 0x80 ? below : above) = true;
      // Strings are kept lowered when folding; the text is looked up as it is.
      for (const unsigned char variant : Variants(bytes[k], literals.foldCase())) {
        table[variant] |= bucket.bit;
        nibbles[variant & 0xF] |= bucket.bit;
        nibbles[16 + (variant >> 4)] |= bucket.bit;
      }
    }
  }
  kind_ = below && above ? kMixed : above ? kAbove : kBelow;
}

#ifdef LUMVEX_X86
namespace {

// The buckets' byte 256-entry lookup of 64 bytes: two two-register permutes (bytes below 0x80,
// bytes from 0x80) and a blend on the top bit.
template <int kKind, std::size_t kGroups, std::size_t kOffsets>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::uint64_t NextIn(
    const unsigned char* tables, const char*& start, const char* stop, const char* last) {
  // A local position: a store through `start` each round would make the compiler reload the
  // tables, which it cannot tell apart from the text.
  const char* p = start;
  // A block may reach past `stop` (the caller's limit, often a few bytes away when another
  // filter found something close): its candidates from `stop` on are dropped.
  while (p < stop && last - p >= static_cast<std::ptrdiff_t>(64 + kOffsets - 1)) {
    __m512i alive[kGroups];
    for (std::size_t g = 0; g < kGroups; ++g) alive[g] = _mm512_set1_epi8(-1);
#pragma GCC unroll 8
    for (std::size_t k = 0; k < kOffsets; ++k) {
      const __m512i bytes = _mm512_loadu_si512(p + k);
      const __mmask64 high = _mm512_movepi8_mask(bytes);
#pragma GCC unroll 4
      for (std::size_t g = 0; g < kGroups; ++g) {
        const unsigned char* t = tables + (g * kOffsets + k) * kTable;
        if constexpr (kKind == kBelow) {
          alive[g] = _mm512_and_si512(
              alive[g], _mm512_maskz_permutex2var_epi8(~high, _mm512_loadu_si512(t), bytes,
                                                       _mm512_loadu_si512(t + 64)));
        } else if constexpr (kKind == kAbove) {
          alive[g] = _mm512_and_si512(
              alive[g], _mm512_maskz_permutex2var_epi8(high, _mm512_loadu_si512(t + 128), bytes,
                                                       _mm512_loadu_si512(t + 192)));
        } else {
          const __m512i below =
              _mm512_permutex2var_epi8(_mm512_loadu_si512(t), bytes, _mm512_loadu_si512(t + 64));
          const __m512i above = _mm512_permutex2var_epi8(_mm512_loadu_si512(t + 128), bytes,
                                                         _mm512_loadu_si512(t + 192));
          alive[g] = _mm512_and_si512(alive[g], _mm512_mask_blend_epi8(high, below, above));
        }
      }
    }
    __m512i any = alive[0];
    for (std::size_t g = 1; g < kGroups; ++g) any = _mm512_or_si512(any, alive[g]);
    std::uint64_t mask = _mm512_test_epi8_mask(any, any);
    if (stop - p < 64) mask &= (1ULL << (stop - p)) - 1;
    if (mask != 0) {
      start = p;
      return mask;
    }
    p += 64;
  }
  start = std::min(p, stop);
  return 0;
}

// AVX2 has no permute across a whole register: each byte is looked up by its two halves in
// 16-entry tables (a bucket passes a byte when some string of it has its low half there and
// some string its high half), 32 positions at a time.
template <std::size_t kGroups>
__attribute__((target("avx2"))) std::uint32_t Nibbles32(const unsigned char* nibbles,
                                                        std::size_t offsets, const char* p) {
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  __m256i alive[kGroups];
  for (std::size_t g = 0; g < kGroups; ++g) alive[g] = _mm256_set1_epi8(-1);
  for (std::size_t k = 0; k < offsets; ++k) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
    const __m256i low = _mm256_and_si256(bytes, low4);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4);
    for (std::size_t g = 0; g < kGroups; ++g) {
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
  for (std::size_t g = 1; g < kGroups; ++g) any = _mm256_or_si256(any, alive[g]);
  const __m256i dead = _mm256_cmpeq_epi8(any, _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(dead));
}

template <std::size_t kGroups>
__attribute__((target("avx2"))) std::uint64_t NextNibbles(const unsigned char* nibbles,
                                                          std::size_t offsets, const char*& start,
                                                          const char* stop, const char* last) {
  const char* p = start;
  const auto reach = static_cast<std::ptrdiff_t>(64 + offsets - 1);
  while (p < stop && last - p >= reach) {
    std::uint64_t mask = Nibbles32<kGroups>(nibbles, offsets, p) |
                         static_cast<std::uint64_t>(Nibbles32<kGroups>(nibbles, offsets, p + 32))
                             << 32;
    if (stop - p < 64) mask &= (1ULL << (stop - p)) - 1;
    if (mask != 0) {
      start = p;
      return mask;
    }
    p += 64;
  }
  start = std::min(p, stop);
  return 0;
}

using NextFunction = std::uint64_t (*)(const unsigned char*, const char*&, const char*,
                                       const char*);

template <int kKind, std::size_t kGroups, std::size_t... kOffsets>
constexpr NextFunction Pick(std::size_t offsets, std::index_sequence<kOffsets...>) {
  NextFunction found = nullptr;
  ((found = offsets == kOffsets + 1 ? &NextIn<kKind, kGroups, kOffsets + 1> : found), ...);
  return found;
}

template <int kKind>
NextFunction Pick(std::size_t groups, std::size_t offsets) {
  const auto all = std::make_index_sequence<ByteClassBuckets::kMaxOffsets>();
  return groups == 1   ? Pick<kKind, 1>(offsets, all)
         : groups == 2 ? Pick<kKind, 2>(offsets, all)
                       : Pick<kKind, 4>(offsets, all);
}

}  // namespace

std::uint64_t ByteClassBuckets::Next(const char*& p, const char* stop, const char* last) const {
  if (few_) return NextAvx2(p, stop, last);
  return next_(tables_.data(), p, stop, last);
}

std::uint64_t ByteClassBuckets::NextAvx2(const char*& p, const char* stop, const char* last) const {
  return groups_ == 1 ? NextNibbles<1>(nibbles_.data(), offsets_, p, stop, last)
                      : NextNibbles<2>(nibbles_.data(), offsets_, p, stop, last);
}

void ByteClassBuckets::PickLoop() {
  next_ = kind_ == kBelow   ? Pick<kBelow>(groups_, offsets_)
          : kind_ == kAbove ? Pick<kAbove>(groups_, offsets_)
                            : Pick<kMixed>(groups_, offsets_);
}
#else
std::uint64_t ByteClassBuckets::Next(const char*&, const char*, const char*) const { return 0; }
std::uint64_t ByteClassBuckets::NextAvx2(const char*&, const char*, const char*) const { return 0; }

void ByteClassBuckets::PickLoop() {}
#endif

}  // namespace lumvex
