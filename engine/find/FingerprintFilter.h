#pragma once
// FingerprintFilter: finds where one of many byte strings, each at least 4 bytes long, begins.
// Each string is keyed by its own first bytes: 4 of them for strings of 4 or 5 bytes, 6 for 6 or
// 7, and for longer ones 8 bytes from as far in as the shortest long string with the same first
// byte allows (an order number of 9 digits by its last 8, which tell it from the orders beside it;
// a name of four Chinese characters in GBK by all of them). At a text position the three keys
// the text could have are hashed to bits of one bitmap that holds a bit for every string's key;
// where a bit is set, a table keyed by the exact bytes names the strings to compare in full. With
// AVX2 or AVX-512, ByteClassBuckets first passes the few positions where a string may begin
// (BucketScan; with AVX2 the table of the strings' first two bytes then drops most of them);
// without vectors that table alone does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/find/KeyedLiterals.h"
#include "engine/find/LiteralList.h"
#include "engine/find/SearchCursor.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class ByteClassBuckets;

class FingerprintFilter {
  // The lengths of keys: 4, 6 and 8 bytes.
  enum Class { kFour, kSix, kEight, kClasses };

 public:
  static constexpr std::size_t kShortest = 4;
  // Bytes a probe reads from a position: a key of 8 bytes up to 8 bytes in.
  static constexpr std::size_t kReach = 16;

  // `ids`: the strings of `literals` this filter searches, none shorter than kShortest.
  FingerprintFilter(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                    SimdLevel level);
  ~FingerprintFilter();

  // The first position p in [first, last) where one of its strings lies wholly in [p, last),
  // with the lowest id found there; {nullptr} when there is none. `memo`: see SearchCursor.
  LiteralHit Find(const char* first, const char* last, SearchCursor::Memo* memo = nullptr) const;
  // Calls `visit` with every one of its strings lying in [at, last) from `at`.
  void ForEachAt(const char* at, const char* last, LiteralVisitor visit) const;
  std::size_t MemoryBytes() const;

  // For the vector loop: tells whether the bitmap holds one of the keys of the kReach bytes at a
  // position. A copy of what it needs, made once per search, so that the loop keeps it in
  // registers (stores to the loop's byte arrays could otherwise alias the filter's fields).
  template <bool kFold>
  class Prober {
   public:
    explicit Prober(const FingerprintFilter& filter)
        : bitmap_(filter.bitmap_.data()),
          offsets_(filter.offsets_.data()),
          pairs_(filter.starts_.data()),
          shift_(filter.shift_),
          four_(filter.keys_[kFour] != nullptr),
          six_(filter.keys_[kSix] != nullptr),
          eight_(filter.keys_[kEight] != nullptr) {}
    std::uint64_t operator()(const char* at) const {
      const std::uint64_t word = Word(at, kFold);
      std::uint64_t bits = 0;
      if (four_) bits |= Bit(kFour, word);
      if (six_) bits |= Bit(kSix, word);
      if (eight_) bits |= Bit(kEight, Word(at + offsets_[static_cast<unsigned char>(*at)], kFold));
      return bits & 1;
    }
    const std::uint64_t* Pairs() const { return pairs_; }

   private:
    std::uint64_t Bit(Class c, std::uint64_t word) const {
      const std::uint32_t bit = BitOf(c, KeyOf(c, word), shift_);
      return bitmap_[bit >> 6] >> (bit & 63);
    }
    const std::uint64_t* bitmap_;
    const std::uint8_t* offsets_;
    const std::uint64_t* pairs_;
    unsigned shift_;
    bool four_, six_, eight_;
  };
  // What BucketScan is given: the filter, with its probe made for text lowered or not.
  template <bool kFold>
  struct View {
    static constexpr std::size_t kReach = FingerprintFilter::kReach;
    // Its strings have 4 bytes or more, of which the buckets look at 3 or 4.
    static constexpr std::size_t kFewestOffsets = 3;
    const FingerprintFilter& filter;
    Prober<kFold> MakeProber() const { return Prober<kFold>(filter); }
    std::uint32_t Confirm(const char* at, const char* last) const {
      return filter.Confirm(at, last);
    }
    const void* Owner() const { return &filter; }
  };

  // The lowest id of its strings lying in [at, last) from `at`, UINT32_MAX when none does.
  std::uint32_t Confirm(const char* at, const char* last) const;

 private:
  // Eight bytes as the keys are made of them: lowered when folding.
  static std::uint64_t Word(const char* at, bool fold) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return fold ? LiteralList::LowerWord(word) : word;
  }
  // The key of class `c` in the eight bytes `word` (read from where that class's key starts).
  static std::uint64_t KeyOf(Class c, std::uint64_t word) {
    return c == kFour ? word & 0xFFFFFFFFULL : c == kSix ? word << 16 : word;
  }
  static std::uint32_t BitOf(Class c, std::uint64_t key, unsigned shift) {
    static constexpr std::uint64_t kMultipliers[kClasses] = {
        0xD6E8FEB86659FD93ULL, 0xC2B2AE3D27D4EB4FULL, 0x9E3779B97F4A7C15ULL};
    return static_cast<std::uint32_t>(key * kMultipliers[c] >> shift);
  }
  bool Marked(Class c, std::uint64_t key) const {
    const std::uint32_t bit = BitOf(c, key, shift_);
    return bitmap_[bit >> 6] >> (bit & 63) & 1;
  }
  // Calls visit(class, key) for each class whose key the text at `at` has room for.
  template <class Visit>
  void EachKey(const char* at, const char* last, Visit&& visit) const;
  const char* ScanPortable(const char* p, const char* stop, const char* last,
                           std::uint32_t& id) const;

  const LiteralList& literals_;
  bool fold_;
  // By a position's first byte (as in the text): where its 8-byte key starts.
  std::array<std::uint8_t, 256> offsets_{};
  unsigned shift_ = 0;
  std::vector<std::uint64_t> bitmap_;
  std::unique_ptr<KeyedLiterals> keys_[kClasses];
  std::vector<std::uint64_t> starts_;  // bit per two bytes some string starts with
  std::unique_ptr<ByteClassBuckets> buckets_;
  template <bool kFold>
  using Scan = LiteralHit (*)(const ByteClassBuckets&, const View<kFold>&, const char*, const char*,
                              const char*, SearchCursor::Memo*);
  Scan<false> scanExact_ = nullptr;
  Scan<true> scanFolded_ = nullptr;
};

}  // namespace lumvex
