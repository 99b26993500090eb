#pragma once
// ByteClassBuckets: a vector prefilter for FingerprintFilter on processors with AVX-512 VBMI. The
// strings are sorted into up to 16 buckets of strings with like beginnings; for each of the
// first few offsets a 256-entry table, held in vector registers, gives the buckets whose strings
// may have a byte there. A position where some bucket passes at every offset is a candidate; all
// 64 positions of a block are looked up at once with byte permutes, so text the strings cannot
// start in costs a few instructions per 64 bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/find/LiteralList.h"

namespace lumvex {

class ByteClassBuckets {
 public:
  static constexpr std::size_t kMaxOffsets = 8;
  static constexpr std::size_t kBlock = 64;

  // `ids`: strings of `literals`, none shorter than `offsets` (1 to kMaxOffsets).
  ByteClassBuckets(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                   std::size_t offsets);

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
  void PickLoop();

  std::size_t groups_;  // of 8 buckets
  int kind_ = 0;
  std::size_t pairs_ = 0;
  std::size_t pairOffsets_[4] = {};
  // The loop made for this many offsets and groups and this kind of bytes.
  std::uint64_t (*next_)(const unsigned char*, const char*&, const char*, const char*) = nullptr;
  // [group][offset][256]: bit b of entry x: bucket 8 * group + b has a string with x there.
  std::vector<unsigned char> tables_;
  // [group][offset][2][16]: the same by the low and by the high half of the byte.
  std::vector<unsigned char> nibbles_;
};

}  // namespace lumvex
