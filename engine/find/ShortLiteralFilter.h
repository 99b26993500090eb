#pragma once
// ShortLiteralFilter: finds where one of many strings of one to three bytes begins (a Chinese
// character in GBK or UTF-8, a letter). ByteClassBuckets (with AVX2 or AVX-512, through
// BucketScan) or a table of first bytes passes the places worth a look; there the strings are
// looked up by their exact bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/find/LiteralList.h"
#include "engine/find/SearchCursor.h"
#include "engine/find/SimdLevel.h"

namespace lumvex {

class ByteClassBuckets;

class ShortLiteralFilter {
 public:
  static constexpr std::size_t kLongest = 3;

  // `ids`: the strings of `literals` this filter searches, each 1 to kLongest bytes long.
  ShortLiteralFilter(const LiteralList& literals, const std::vector<std::uint32_t>& ids,
                     SimdLevel level);
  ~ShortLiteralFilter();

  // The first position p in [first, limit) where one of its strings lies wholly in [p, last),
  // with the lowest id found there; {nullptr} when there is none. `memo`: see SearchCursor.
  LiteralHit Find(const char* first, const char* limit, const char* last,
                  SearchCursor::Memo* memo = nullptr) const;
  void ForEachAt(const char* at, const char* last, LiteralVisitor visit) const;
  std::size_t MemoryBytes() const;

  // For BucketScan: the buckets' candidates are looked up whole, so nothing is probed.
  static constexpr std::size_t kReach = 0;
  static constexpr std::size_t kFewestOffsets = 1;
  struct Prober {
    std::uint64_t operator()(const char*) const { return 1; }
    const std::uint64_t* Pairs() const { return nullptr; }
  };
  Prober MakeProber() const { return {}; }
  std::uint32_t Confirm(const char* at, const char* last) const { return LowestAt(at, last); }
  const void* Owner() const { return this; }

 private:
  struct Entry {
    std::uint32_t key;  // the bytes, little-endian, with the length in the top byte
    std::uint32_t id;
    bool operator<(const Entry& other) const {
      return key != other.key ? key < other.key : id < other.id;
    }
  };

  // Calls `visit` with the ids found at `at`, in order of length, then id; stops when it
  // returns true.
  template <class Visit>
  bool Each(const char* at, const char* last, Visit&& visit) const;
  // The lowest id found at `at`, or UINT32_MAX.
  std::uint32_t LowestAt(const char* at, const char* last) const;

  const LiteralList& literals_;
  std::array<bool, 256> starts_{};  // (lowered) bytes some string starts with
  std::vector<Entry> entries_;      // sorted
  std::unique_ptr<ByteClassBuckets> buckets_;
  LiteralHit (*scan_)(const ByteClassBuckets&, const ShortLiteralFilter&, const char*, const char*,
                      const char*, SearchCursor::Memo*) = nullptr;
};

}  // namespace lumvex
