#include "engine/find/ByteClassBuckets.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lumvex {

namespace {

constexpr std::size_t kTable = 128;

// Offsets looked at: for a few strings three (one keyword in two encodings: 24 GB/s in
// lumvex-multi-bench against 22.5 with four), else four with AVX-512's exact tables. More offsets
// pass fewer positions, but each costs a lookup per group at every position, and past four a
// list of names and numbers gains less from them than from the second group's view. AVX2's
// half-byte tables pass more whatever the offsets, and their candidates are mostly dropped by
// the exact test of two bytes that follows: there three offsets and 16 buckets of the union
// layout did best (500 names 3.1 GB/s against 2.7 with the product layout, 10,000 keywords 1.6
// against 1.4, in-process on one core).
constexpr std::size_t kFewStrings = 16;
constexpr std::size_t kFewOffsets = 3;
constexpr std::size_t kOffsets = 4;
constexpr std::size_t kHalfByteOffsets = 3;
static_assert(kOffsets <= ByteClassBuckets::kMaxOffsets);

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
  return low && high ? ByteClassBuckets::kEither
         : high      ? ByteClassBuckets::kHigh
                     : ByteClassBuckets::kLow;
}

// Sorts ASCII strings first, Chinese last, so that few buckets hold both.
int KindRank(int kind) {
  return kind == ByteClassBuckets::kLow ? 0 : kind == ByteClassBuckets::kEither ? 1 : 2;
}

}  // namespace

ByteClassBuckets::ByteClassBuckets(const LiteralList& literals,
                                   const std::vector<std::uint32_t>& ids, std::size_t window,
                                   SimdLevel level) {
  const bool exact = level >= SimdLevel::kAvx512;
  const bool few = ids.size() <= kFewStrings;
  offsets_ = std::min(window, few ? kFewOffsets : exact ? kOffsets : kHalfByteOffsets);
  if (!few) {
    groups_ = 2;
    // A second view needs other bytes to look at; one-byte windows get more buckets instead.
    product_ = exact && offsets_ >= 2;
  }
  // Only the tables the level reads.
  (exact ? tables_ : nibbles_).assign(groups_ * offsets_ * (exact ? kTable : 32), 0);
  kinds_.assign(groups_ * 3, 0);
  std::vector<std::uint32_t> sorted = ids;
  if (product_) {
    for (std::size_t g = 0; g < groups_; ++g) {
      Sort(literals, sorted, g * offsets_ / groups_);
      Fill(literals, sorted, g, 1);
    }
  } else {
    Sort(literals, sorted, 0);
    Fill(literals, sorted, 0, groups_);
  }
  for (std::size_t g = 0; g < groups_; ++g) {
    for (const int kind : {kHigh, kLow, kEither}) {
      if (kinds_[g * 3 + kind] != 0) kindsPresent_ |= 1 << kind;
    }
  }
}

void ByteClassBuckets::Sort(const LiteralList& literals, std::vector<std::uint32_t>& ids,
                            std::size_t from) const {
  // Strings alike in the bytes from `from` on (then those before it) share a bucket, so that a
  // bucket's tables stay sparse at those offsets. The key of each string, made once: its kind's
  // rank, then the bytes looked at from `from` on, then those before, then its place in `ids`.
  static_assert(kMaxOffsets <= 7, "a key holds the rank and the bytes in 64 bits");
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
  keyed.reserve(ids.size());
  for (std::uint32_t i = 0; i < ids.size(); ++i) {
    const std::string_view bytes = literals.Bytes(ids[i]);
    std::uint64_t key = static_cast<std::uint64_t>(KindRank(KindOf(bytes, offsets_)));
    for (std::size_t k = 0; k < offsets_; ++k) {
      key = key << 8 | static_cast<unsigned char>(bytes[(from + k) % offsets_]);
    }
    keyed.push_back({key, i});
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::uint32_t> sorted(ids.size());
  for (std::size_t j = 0; j < ids.size(); ++j) sorted[j] = ids[keyed[j].second];
  ids = std::move(sorted);
}

void ByteClassBuckets::Fill(const LiteralList& literals, const std::vector<std::uint32_t>& sorted,
                            std::size_t firstGroup, std::size_t groups) {
  const std::size_t buckets = 8 * groups;
  std::vector<int> bucketKinds(buckets, -1);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::size_t bucket = i * buckets / sorted.size();
    const std::size_t group = firstGroup + bucket / 8;
    const auto bit = static_cast<unsigned char>(1u << (bucket % 8));
    const std::string_view bytes = literals.Bytes(sorted[i]);
    int& kind = bucketKinds[bucket];
    const int own = KindOf(bytes, offsets_);
    kind = kind < 0 || kind == own ? own : kEither;
    for (std::size_t k = 0; k < offsets_; ++k) {
      // Strings are kept lowered when folding; the text is looked up as it is.
      for (const unsigned char variant : Variants(bytes[k], literals.foldCase())) {
        if (!tables_.empty()) {
          tables_[(group * offsets_ + k) * kTable + (variant & 0x7F)] |= bit;
        } else {
          unsigned char* nibbles = &nibbles_[(group * offsets_ + k) * 32];
          nibbles[variant & 0xF] |= bit;
          nibbles[16 + (variant >> 4)] |= bit;
        }
      }
    }
  }
  for (std::size_t b = 0; b < buckets; ++b) {
    if (bucketKinds[b] >= 0) {
      kinds_[(firstGroup + b / 8) * 3 + bucketKinds[b]] |=
          static_cast<unsigned char>(1u << (b % 8));
    }
  }
}

}  // namespace lumvex
