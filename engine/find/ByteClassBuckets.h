#pragma once
// ByteClassBuckets: the vector prefilter in front of FingerprintFilter and ShortLiteralFilter.
// The strings are sorted into 8 or 16 buckets of strings with like beginnings; for each of the
// first few offsets a table gives the buckets whose strings may have a given byte there. A
// position where some bucket passes at every offset is a candidate. With AVX-512 VBMI the 64
// positions of a block are looked up at once in 128-entry tables (a byte and its twin with the
// top bit flipped share an entry; whether the bytes looked at are all below or all from 0x80 is
// tested once per block, for buckets whose strings are all one or the other), and a caller may
// have each candidate's first bytes tested against its fingerprint bitmap before a block is
// handed back. With AVX2, 32 positions at a time by the byte's two halves in 16-entry tables,
// which pass more.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/find/LiteralList.h"

namespace lumvex {

class ByteClassBuckets {
 public:
  static constexpr std::size_t kMaxOffsets = 6;

  // The fingerprint test the AVX-512 loop applies to candidates: the 8 bytes at a position
  // (lowered when folding), masked to the window its first byte calls for, hashed to a bit of
  // `bitmap`.
  struct Probe {
    const std::uint64_t* bitmap;
    unsigned shift;                    // 64 - log2 of the bitmap's bits
    const std::uint64_t* windowMasks;  // [256], by the text's first byte; 0: no string starts so
    bool fold;
  };
  static std::uint32_t Hash(std::uint64_t key, unsigned shift) {
    return static_cast<std::uint32_t>(key * 0x9E3779B97F4A7C15ULL >> shift);
  }

  // `ids`: strings of `literals`, none shorter than `window` (at least 1); up to `window` first
  // bytes are looked at (at most kMaxOffsets, fewer for short lists).
  ByteClassBuckets(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                   std::size_t window);

  // The candidates of the first block from `p` that has any (bit i: position p + i, after `p`
  // is moved to that block, which may start up to 63 bytes before where `p` was; bits of
  // positions before it are clear); with a `probe`, only those passing it. Positions
  // before `stop` are looked at and bits from `stop` on are clear; nothing outside [p, last) is
  // read. 0 when no block has any, with `p` moved to where the blocks ended (at most `stop`;
  // the caller looks at the rest). Only on processors with AVX-512 VBMI.
  std::uint64_t Next(const char*& p, const char* stop, const char* last,
                     const Probe* probe = nullptr) const;
  // The same with AVX2, through tables of half bytes: looser, so more candidates. Blocks start
  // at `p` and end before a block would read at or past `last`.
  std::uint64_t NextAvx2(const char*& p, const char* stop, const char* last,
                         const Probe* probe = nullptr) const;
  std::size_t MemoryBytes() const { return tables_.capacity() + nibbles_.capacity(); }

 private:
  std::size_t offsets_;
  struct Bucket {
    std::size_t group;
    unsigned char bit;
  };
  // The bucket of the string ranked `rank` of `count`.
  Bucket BucketOf(std::size_t rank, std::size_t count) const;
  void BuildTables(const LiteralList& literals, const std::vector<std::uint32_t>& sorted);
  void PickLoop();

  std::size_t groups_ = 1;  // of 8 buckets
  using NextFunction = std::uint64_t (*)(const ByteClassBuckets&, const Probe*, const char*&,
                                         const char*, const char*);
  NextFunction next_ = nullptr;
  NextFunction nextProbed_ = nullptr;
  // For the AVX-512 loops, [group][offset][128]: bit b of entry x: bucket 8 * group + b has a
  // string with x or x ^ 0x80 there.
  std::vector<unsigned char> tables_;
  // [group][3]: the buckets whose strings' bytes looked at are all from 0x80, all below, either.
  std::vector<unsigned char> kinds_;
  // For AVX2, [group][offset][2][16]: by the low and by the high half of the byte, exactly.
  std::vector<unsigned char> nibbles_;

  friend struct ByteClassLoops;  // the vector loops, in functions of their own
};

}  // namespace lumvex
