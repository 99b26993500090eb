#pragma once
// FingerprintFilter: finds where one of many byte strings, each at least `window` (4 to 8) bytes
// long, begins. The first `window` bytes at a position are hashed to one bit of a bitmap that
// holds a bit for every string's first bytes; where the bit is set, a table keyed by those exact
// bytes names the strings to compare in full. Without vectors a table of the strings' first two
// bytes picks the positions to hash; with
// AVX2 or AVX-512, ByteClassBuckets first passes the few positions where a string may begin,
// and AVX-512 hashes a block's candidates 16 at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/find/LiteralList.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class ByteClassBuckets;

class FingerprintFilter {
 public:
  // `ids`: the strings of `literals` this filter searches, none shorter than `window`.
  FingerprintFilter(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                    std::size_t window);
  ~FingerprintFilter();

  // The first position p in [first, limit) where one of its strings lies wholly in [p, last),
  // with the lowest id found there; {nullptr} when there is none.
  LiteralHit Find(const char* first, const char* limit, const char* last, SimdLevel level) const;
  // Calls `visit` with every one of its strings lying in [at, last) from `at`.
  void ForEachAt(const char* at, const char* last, LiteralVisitor visit) const;

  std::size_t window() const { return window_; }
  std::size_t MemoryBytes() const;

  // Whether one of its strings starts at `at` (and lies wholly before `last`, which is at
  // least `window` bytes on); the lowest such id goes to `id`. Public for the vector loops,
  // which live in functions of their own.
  bool Confirm(const char* at, const char* last, std::uint32_t& id) const;
  // The window's bytes at `at` (lowered when folding) as a little-endian number, read from 8
  // bytes when [at, last) holds them.
  std::uint64_t Key(const char* at, const char* last) const;
  std::uint32_t Bit(std::uint64_t key) const;
  bool Marked(std::uint32_t bit) const { return bitmap_[bit >> 5] >> (bit & 31) & 1; }

  // Multipliers of the two 32-bit halves of the window (its first four and its last four bytes).
  static constexpr std::uint32_t kMixLow = 0x9E3779B1u;
  static constexpr std::uint32_t kMixHigh = 0x85EBCA77u;

  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t begin = 0;  // into ids_
    std::uint32_t count = 0;  // 0: the slot is free
  };

  const std::uint32_t* bitmap() const { return bitmap_.data(); }
  unsigned bitmapShift() const { return 32 - bitmapBits_; }
  bool foldCase() const { return literals_.foldCase(); }

 private:
  void MarkStarts(const std::vector<std::uint32_t>& ids);
  const Slot* Lookup(std::uint64_t key) const;
  const char* ScanPortable(const char* p, const char* stop, const char* last,
                           std::uint32_t& id) const;

  const LiteralList& literals_;
  std::size_t window_;
  std::uint64_t keyMask_;
  unsigned bitmapBits_ = 0;
  std::vector<std::uint32_t> bitmap_;
  unsigned tableBits_ = 0;
  std::vector<Slot> table_;
  std::vector<std::uint32_t> ids_;     // the strings of each key, by id
  std::vector<std::uint64_t> starts_;  // bit per two bytes some string starts with
  std::unique_ptr<ByteClassBuckets> buckets_;
};

}  // namespace lumvex
