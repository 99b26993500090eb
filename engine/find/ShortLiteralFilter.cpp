/*
 * Looks up strings of one to three bytes by packing the bytes and their length into one integer
 * key and searching a sorted table of such keys. The constructor fills the table and, from AVX2
 * up, the buckets and scan function that pick candidate positions. Find() takes candidates from
 * that scan, or from the first-byte table when there is none, and LowestAt() settles each one in
 * the portable loop. ForEachAt() reports the matches at a single position through the same lookup.
 */
#include "engine/find/ShortLiteralFilter.h"

#include <algorithm>

#include "engine/find/BucketScan.h"
#include "engine/find/ByteClassBuckets.h"

namespace lumvex {

namespace {

// The length in the top byte keeps strings of different lengths apart even when their bytes are
// zero: "ab" gives 0x02006261. Three bytes at most fit below it.
std::uint32_t KeyOf(const unsigned char* bytes, std::size_t length, bool fold) {
  std::uint32_t key = static_cast<std::uint32_t>(length) << 24;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char b = fold ? LiteralList::Lower(bytes[i]) : bytes[i];
    key |= static_cast<std::uint32_t>(b) << (8 * i);
  }
  return key;
}

}  // namespace

ShortLiteralFilter::ShortLiteralFilter(const LiteralList& literals,
                                       const std::vector<std::uint32_t>& ids, SimdLevel level)
    : literals_(literals) {
  for (const std::uint32_t id : ids) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(literals.Bytes(id).data());
    const std::size_t length = literals.Length(id);
    entries_.push_back({KeyOf(bytes, length, false), id});  // already lowered when folding
    starts_[bytes[0]] = true;
    // The text is not lowered before this table is asked: its upper-case twin starts one too.
    if (literals.foldCase() && static_cast<unsigned>(bytes[0] - 'a') < 26u)
      starts_[bytes[0] ^ 0x20] = true;
  }
  // Each() finds its keys by binary search, which needs this order.
  std::sort(entries_.begin(), entries_.end());
  std::size_t shortest = kLongest;
  for (const std::uint32_t id : ids) shortest = std::min(shortest, literals.Length(id));
  level = SimdLevels::Clamp(level);
  // scan_ stays null here, and that is what sends Find() to its own loop.
  if (level < SimdLevel::kAvx2) return;  // the portable loop has no use for the buckets
  buckets_ = std::make_unique<ByteClassBuckets>(literals, ids, shortest, level);
  scan_ = bucket_scan::PickScan<ShortLiteralFilter>(*buckets_, level);
}

// Defined here, where ByteClassBuckets is complete, since the unique_ptr must be able to delete
// it.
ShortLiteralFilter::~ShortLiteralFilter() = default;

template <class Visit>
bool ShortLiteralFilter::Each(const char* at, const char* last, Visit&& visit) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  // Near the end of the text only lengths that still fit are tried, so no byte at or past `last`
  // is read.
  const std::size_t room = std::min<std::size_t>(kLongest, static_cast<std::size_t>(last - at));
  for (std::size_t length = 1; length <= room; ++length) {
    const std::uint32_t key = KeyOf(bytes, length, literals_.foldCase());
    // Id 0 sorts before or level with every entry of this key, so the walk begins at its lowest
    // id.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, 0});
    for (; it != entries_.end() && it->key == key; ++it) {
      if (visit(it->id)) return true;
    }
  }
  return false;
}

// Every length is visited, because a longer string may have a lower id than a shorter one found
// first.
std::uint32_t ShortLiteralFilter::LowestAt(const char* at, const char* last) const {
  std::uint32_t lowest = UINT32_MAX;
  Each(at, last, [&](std::uint32_t id) {
    lowest = std::min(lowest, id);
    return false;
  });
  return lowest;
}

LiteralHit ShortLiteralFilter::Find(const char* first, const char* limit, const char* last,
                                    SearchCursor::Memo* memo) const {
  // `limit` bounds only where a string begins; its bytes may run past it, up to `last`.
  const char* stop = std::min(limit, last);
  if (first >= stop) return {};
  if (scan_ != nullptr)
    return bucket_scan::Search(scan_, *buckets_, *this, first, stop, last, memo);
  for (const char* p = first; p < stop; ++p) {
    if (!starts_[static_cast<unsigned char>(*p)]) continue;
    if (const std::uint32_t id = LowestAt(p, last); id != UINT32_MAX) return {p, id};
  }
  return {};
}

void ShortLiteralFilter::ForEachAt(const char* at, const char* last, LiteralVisitor visit) const {
  if (at >= last || !starts_[static_cast<unsigned char>(*at)]) return;
  Each(at, last, [&](std::uint32_t id) {
    visit(id);
    return false;
  });
}

std::size_t ShortLiteralFilter::MemoryBytes() const {
  return sizeof(starts_) + entries_.capacity() * sizeof(Entry) +
         (buckets_ ? buckets_->MemoryBytes() : 0);
}

}  // namespace lumvex
