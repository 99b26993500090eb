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

  // Asked to confirm a candidate: whether a string starts at `at` (its id to `id`).
  struct Confirmer {
    bool (*call)(const void* context, const char* at, const char* last, std::uint32_t& id);
    const void* context;
  };

  // Goes through whole blocks of 64 positions from `p` while they start before `stop` and their
  // reads stay before `last`; returns the first confirmed candidate, or null with `p` moved to
  // where the blocks ended. Only on processors with AVX-512 VBMI.
  const char* Find(const char*& p, const char* stop, const char* last, Confirmer confirm,
                   std::uint32_t& id) const;
  std::size_t MemoryBytes() const { return tables_.capacity(); }

 private:
  std::size_t offsets_;
  std::size_t groups_;  // of 8 buckets
  int kind_ = 0;
  // [group][offset][256]: bit b of entry x: bucket 8 * group + b has a string with x there.
  std::vector<unsigned char> tables_;
};

}  // namespace lumvex
