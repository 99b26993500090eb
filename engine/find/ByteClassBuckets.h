#pragma once
// ByteClassBuckets: the tables of the vector prefilter in front of FingerprintFilter and
// ShortLiteralFilter (the loops that read them are in BucketScan.h). The strings are sorted into
// 8 buckets per group of like beginnings; for each of the first few offsets a table gives the
// buckets whose strings may have a given byte there. With AVX-512 VBMI a byte is looked up in a
// 128-entry table (a byte and its twin with the top bit flipped share an entry; whether the bytes
// looked at are all below or all from 0x80 is tested once per position, for buckets whose strings
// are all one or the other); with AVX2 by its two halves in 16-entry tables, which pass more.
//
// Two layouts. In the union layout each string is in one bucket of one group, and a position is
// a candidate when some bucket passes at every offset. In the product layout every group holds
// every string, each group sorted by other offsets (the first group by the strings' first bytes,
// the second by the bytes from the middle of the window on), and a position is a candidate only
// when some bucket of each group passes: two views of the same strings, whose false passes
// rarely meet. Long lists of Chinese names and numbers pass about a third as many positions so
// with AVX-512's exact tables; AVX2's half-byte tables do better with the union layout.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/find/LiteralList.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class ByteClassBuckets {
 public:
  static constexpr std::size_t kMaxOffsets = 4;
  static constexpr std::size_t kMaxGroups = 2;
  // Which bytes a string has at the offsets looked at (an index into Kinds()).
  static constexpr int kHigh = 0;    // all from 0x80 (Chinese in GBK or UTF-8)
  static constexpr int kLow = 1;     // all below (digits, Latin letters)
  static constexpr int kEither = 2;  // some of each

  // `ids`: strings of `literals`, none shorter than `window` (at least 1); up to `window` first
  // bytes are looked at. `level`: the vector level the tables are read at, which picks the
  // layout.
  ByteClassBuckets(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                   std::size_t window, SimdLevel level);

  std::size_t groups() const { return groups_; }
  std::size_t offsets() const { return offsets_; }
  bool product() const { return product_; }
  // Bit 1 << kind set when some bucket holds strings of that kind.
  int kindsPresent() const { return kindsPresent_; }

  // For AVX-512 (only built for it), [group][offset][128]: bit b of entry x: bucket b of the
  // group has a string with x or x ^ 0x80 there.
  const unsigned char* Tables() const { return tables_.data(); }
  // [group][3]: the buckets whose strings' bytes looked at are all from 0x80, all below, either.
  const unsigned char* Kinds() const { return kinds_.data(); }
  // For AVX2 (only built below AVX-512), [group][offset][2][16]: by the low and by the high half
  // of the byte, exactly.
  const unsigned char* Nibbles() const { return nibbles_.data(); }

  std::size_t MemoryBytes() const {
    return tables_.capacity() + kinds_.capacity() + nibbles_.capacity();
  }

 private:
  void Sort(const LiteralList& literals, std::vector<std::uint32_t>& ids, std::size_t from) const;
  void Fill(const LiteralList& literals, const std::vector<std::uint32_t>& sorted,
            std::size_t firstGroup, std::size_t groups);

  std::size_t offsets_ = 1;
  std::size_t groups_ = 1;
  bool product_ = false;
  int kindsPresent_ = 0;
  std::vector<unsigned char> tables_;
  std::vector<unsigned char> kinds_;
  std::vector<unsigned char> nibbles_;
};

}  // namespace lumvex
