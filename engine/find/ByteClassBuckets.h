#pragma once
// ByteClassBuckets: the vector prefilter in front of FingerprintFilter. The strings are sorted
// into 8 or 16 buckets of strings with like beginnings; for each of the first few offsets a
// table gives the buckets whose strings may have a given byte there. A position where some bucket
// passes at every offset is a candidate. With AVX-512 VBMI the 64 positions of a block are looked
// up at once in 256-entry tables with byte permutes; with AVX2 (and for lists of up to 16
// strings, where it is faster, with AVX-512 too), 32 at a time by the byte's two halves in
// 16-entry tables, which pass more. Text no string can start in costs a few instructions per 64
// bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/find/LiteralList.h"

namespace lumvex {

class ByteClassBuckets {
 public:
  static constexpr std::size_t kMaxOffsets = 8;

  // `ids`: strings of `literals`, none shorter than `window` (1 to kMaxOffsets); up to `window`
  // first bytes are looked at, fewer for short lists.
  ByteClassBuckets(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                   std::size_t window);

  // The candidates of the first block of 64 positions from `p` that has any (bit i: position
  // p + i), `p` moved to that block; blocks are looked at while positions before `stop` remain
  // and their reads stay before `last`, and bits from `stop` on are clear. 0 when no block has
  // any, with `p` moved to where the blocks ended (at most `stop`). Only on processors with
  // AVX-512 VBMI.
  std::uint64_t Next(const char*& p, const char* stop, const char* last) const;
  // The same with AVX2, through tables of half bytes: looser, so more candidates.
  std::uint64_t NextAvx2(const char*& p, const char* stop, const char* last) const;
  std::size_t MemoryBytes() const { return tables_.capacity() + nibbles_.capacity(); }

 private:
  std::size_t offsets_;
  struct Bucket {
    std::size_t group;
    unsigned char bit;
  };
  // The bucket of the string ranked `rank` of `count` in byte order.
  Bucket BucketOf(std::size_t rank, std::size_t count) const;
  void BuildByteTables(const LiteralList& literals, const std::vector<std::uint32_t>& sorted);
  void PickLoop();

  std::size_t groups_;  // of 8 buckets
  bool few_;            // AVX2's loop serves the AVX-512 level too
  int kind_ = 0;
  // The loop made for this many offsets and groups and this kind of bytes.
  std::uint64_t (*next_)(const unsigned char*, const char*&, const char*, const char*) = nullptr;
  // [group][offset][256]: bit b of entry x: bucket 8 * group + b has a string with x there.
  std::vector<unsigned char> tables_;
  // [group][offset][2][16]: the same by the low and by the high half of the byte.
  std::vector<unsigned char> nibbles_;
};

}  // namespace lumvex
