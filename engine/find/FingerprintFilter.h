#pragma once
// FingerprintFilter: finds where one of many byte strings, each at least 4 bytes long, begins.
// A string is keyed by its first bytes, as many as the shortest of the strings that start with
// the same byte has, up to 8 (so names of three Chinese characters in GBK and 11-digit phone
// numbers each get a key that sets them apart). The key at a text position is hashed to one bit
// of a bitmap that holds a bit for every string's key; where the bit is set, a table keyed by the
// exact bytes names the strings to compare in full. Without vectors a table of the strings'
// first two bytes picks the positions to hash; with AVX2 or AVX-512, ByteClassBuckets first
// passes the few positions where a string may begin, and at AVX-512 it also tests the bitmap.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/find/LiteralList.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class ByteClassBuckets;
class KeyedLiterals;

class FingerprintFilter {
 public:
  static constexpr std::size_t kWidest = 8;

  // `ids`: the strings of `literals` this filter searches, none shorter than 4 bytes.
  FingerprintFilter(const LiteralList& literals, const std::vector<std::uint32_t>& ids);
  ~FingerprintFilter();

  // The first position p in [first, limit) where one of its strings lies wholly in [p, last),
  // with the lowest id found there; {nullptr} when there is none.
  LiteralHit Find(const char* first, const char* limit, const char* last, SimdLevel level) const;
  // Calls `visit` with every one of its strings lying in [at, last) from `at`.
  void ForEachAt(const char* at, const char* last, LiteralVisitor visit) const;

  // The fewest bytes any of its strings is keyed by.
  std::size_t window() const { return window_; }
  std::size_t MemoryBytes() const;

  // Whether one of its strings starts at `at` (and lies wholly before `last`); the lowest such id
  // goes to `id`. `probed`: the position is known to pass the bitmap.
  bool Confirm(const char* at, const char* last, std::uint32_t& id, bool probed = false) const;

 private:
  // The key of the text at `at`, if a string may start there (0 bytes: none).
  std::size_t KeyAt(const char* at, const char* last, std::uint64_t& key) const;
  std::uint64_t KeyOf(std::uint32_t id) const;
  bool Marked(std::uint64_t key) const;
  void MarkStarts(const std::vector<std::uint32_t>& ids);
  const char* ScanPortable(const char* p, const char* stop, const char* last,
                           std::uint32_t& id) const;

  const LiteralList& literals_;
  bool fold_;
  std::size_t window_ = kWidest;
  // By a position's first byte (as in the text, letters of either case when folding): how many
  // bytes its key has (0: no string starts with it), and the mask of those bytes in a word.
  std::array<std::uint8_t, 256> windows_{};
  std::array<std::uint64_t, 256> windowMasks_{};
  unsigned bitmapBits_ = 0;
  std::vector<std::uint64_t> bitmap_;
  std::unique_ptr<KeyedLiterals> keyed_;
  std::vector<std::uint64_t> starts_;  // bit per two bytes some string starts with
  std::unique_ptr<ByteClassBuckets> buckets_;

  friend struct FingerprintLoops;
};

}  // namespace lumvex
