#include "engine/find/FingerprintFilter.h"

#include <algorithm>
#include <bit>

#include "engine/find/BucketScan.h"
#include "engine/find/ByteClassBuckets.h"

namespace lumvex {

namespace {

// About one bit in 128 set: a text position whose keys are none of the strings' passes the
// bitmap about once in 40 times (three keys). The bitmap of 10,000 keywords (14,000 strings) is
// 256 KiB; with a bit in 64 or in 256 both lists of bench/compare.sh were searched more slowly.
constexpr unsigned kBitsPerKeyLog2 = 7;
constexpr unsigned kMinBitmapBits = 12;
constexpr unsigned kMaxBitmapBits = 24;
// Long strings are keyed by 8 bytes at most this far from their start.
constexpr std::size_t kLongestKeyStart = 8;

}  // namespace

FingerprintFilter::FingerprintFilter(const LiteralList& literals,
                                     const std::vector<std::uint32_t>& ids, SimdLevel level)
    : literals_(literals), fold_(literals.foldCase()) {
  // The 8-byte key of a long string starts as far in as the shortest long string with its first
  // byte allows, so that strings alike at their start are keyed by where they differ.
  std::array<std::size_t, 256> shortestLong;
  shortestLong.fill(SIZE_MAX);
  for (const std::uint32_t id : ids) {
    if (literals.Length(id) < 8) continue;
    std::size_t& shortest = shortestLong[static_cast<unsigned char>(literals.Bytes(id)[0])];
    shortest = std::min(shortest, literals.Length(id));
  }
  for (unsigned b = 0; b < 256; ++b) {
    // The text is not lowered before its first byte picks the offset: A and a pick alike.
    const unsigned char lowered = fold_ ? LiteralList::Lower(static_cast<unsigned char>(b)) : b;
    const std::size_t shortest = shortestLong[lowered];
    offsets_[b] = static_cast<std::uint8_t>(
        shortest == SIZE_MAX ? 0 : std::min(shortest - 8, kLongestKeyStart));
  }

  std::vector<KeyedLiterals::Keyed> keyed[kClasses];
  for (const std::uint32_t id : ids) {
    const std::size_t length = literals.Length(id);
    const char* bytes = literals.Bytes(id).data();
    std::uint64_t word = 0;
    if (length >= 8) {
      std::memcpy(&word, bytes + offsets_[static_cast<unsigned char>(bytes[0])], 8);
      keyed[kEight].push_back({word, id});
    } else {
      std::memcpy(&word, bytes, length);
      const Class c = length >= 6 ? kSix : kFour;
      keyed[c].push_back({KeyOf(c, word), id});
    }
  }
  const unsigned bits =
      std::clamp(static_cast<unsigned>(std::bit_width(ids.size())) + kBitsPerKeyLog2,
                 kMinBitmapBits, kMaxBitmapBits);
  shift_ = 64 - bits;
  bitmap_.assign((std::size_t{1} << bits) / 64, 0);
  for (int c = 0; c < kClasses; ++c) {
    if (keyed[c].empty()) continue;
    for (const KeyedLiterals::Keyed& k : keyed[c]) {
      const std::uint32_t bit = BitOf(static_cast<Class>(c), k.key, shift_);
      bitmap_[bit >> 6] |= 1ULL << (bit & 63);
    }
    keys_[c] = std::make_unique<KeyedLiterals>(literals, std::move(keyed[c]));
  }

  starts_.assign(65536 / 64, 0);
  for (const std::uint32_t id : ids) {
    const auto first = static_cast<unsigned char>(literals.Bytes(id)[0]);
    const auto second = static_cast<unsigned char>(literals.Bytes(id)[1]);
    // The text is looked up as it is: upper-case twins of the (lowered) letters pass too.
    for (const unsigned a : {first, LiteralList::Upper(first, fold_)}) {
      for (const unsigned b : {second, LiteralList::Upper(second, fold_)}) {
        const unsigned pair = a | b << 8;
        starts_[pair >> 6] |= 1ULL << (pair & 63);
      }
    }
  }
  level = SimdLevels::Clamp(level);
  if (level < SimdLevel::kAvx2) return;  // the portable loop has no use for the buckets
  buckets_ = std::make_unique<ByteClassBuckets>(literals, ids, kShortest, level);
  if (fold_) {
    scanFolded_ = bucket_scan::PickScan<View<true>>(*buckets_, level);
  } else {
    scanExact_ = bucket_scan::PickScan<View<false>>(*buckets_, level);
  }
}

FingerprintFilter::~FingerprintFilter() = default;

template <class Visit>
void FingerprintFilter::EachKey(const char* at, const char* last, Visit&& visit) const {
  const auto room = static_cast<std::size_t>(last - at);
  if (room < kShortest) return;
  std::uint64_t word = 0;
  std::memcpy(&word, at, std::min<std::size_t>(room, 8));
  if (fold_) word = LiteralList::LowerWord(word);
  if (keys_[kFour]) visit(kFour, KeyOf(kFour, word));
  if (keys_[kSix] && room >= 6) visit(kSix, KeyOf(kSix, word));
  const std::size_t offset = offsets_[static_cast<unsigned char>(*at)];
  if (keys_[kEight] && room >= offset + 8) {
    std::memcpy(&word, at + offset, 8);
    visit(kEight, fold_ ? LiteralList::LowerWord(word) : word);
  }
}

std::uint32_t FingerprintFilter::Confirm(const char* at, const char* last) const {
  std::uint32_t lowest = UINT32_MAX;
  // The bitmap is small enough to stay in a near cache; the tables may not be.
  EachKey(at, last, [&](Class c, std::uint64_t key) {
    if (Marked(c, key)) lowest = std::min(lowest, keys_[c]->Lowest(key, at, last));
  });
  return lowest;
}

void FingerprintFilter::ForEachAt(const char* at, const char* last, LiteralVisitor visit) const {
  EachKey(at, last, [&](Class c, std::uint64_t key) {
    if (Marked(c, key)) keys_[c]->ForEach(key, at, last, visit);
  });
}

LiteralHit FingerprintFilter::Find(const char* first, const char* last,
                                   SearchCursor::Memo* memo) const {
  if (static_cast<std::size_t>(last - first) < kShortest) return {};
  const char* stop = last - kShortest + 1;
  if (scanExact_ != nullptr) {
    return bucket_scan::Search(scanExact_, *buckets_, View<false>{*this}, first, stop, last, memo);
  }
  if (scanFolded_ != nullptr) {
    return bucket_scan::Search(scanFolded_, *buckets_, View<true>{*this}, first, stop, last, memo);
  }
  std::uint32_t id = 0;
  const char* hit = ScanPortable(first, stop, last, id);
  return hit == nullptr ? LiteralHit{} : LiteralHit{hit, id};
}

const char* FingerprintFilter::ScanPortable(const char* p, const char* stop, const char* last,
                                            std::uint32_t& id) const {
  // First the table of the strings' first two bytes, eight positions a round so the lookups
  // overlap; only where it passes are the keys hashed. Near `last`, where a probe would read
  // past it, the keys are looked up directly.
  const Prober<false> exact(*this);
  const Prober<true> folded(*this);
  const auto probe = [&](const char* at) { return fold_ ? folded(at) : exact(at); };
  const std::uint64_t* table = starts_.data();
  const auto mayStart = [&](const char* at) {
    std::uint16_t pair;
    std::memcpy(&pair, at, 2);
    return table[pair >> 6] >> (pair & 63) & 1;
  };
  const auto confirm = [&](const char* at) {
    if (static_cast<std::size_t>(last - at) >= kReach && probe(at) == 0) return false;
    id = Confirm(at, last);
    return id != UINT32_MAX;
  };
  // Every position before `stop` has at least kShortest bytes, so its pair is readable.
  for (; stop - p >= 8; p += 8) {
    std::uint32_t any = 0;
    for (int i = 0; i < 8; ++i) any |= static_cast<std::uint32_t>(mayStart(p + i)) << i;
    for (; any != 0; any &= any - 1) {
      const char* at = p + __builtin_ctz(any);
      if (confirm(at)) return at;
    }
  }
  for (; p < stop; ++p) {
    if (mayStart(p) && confirm(p)) return p;
  }
  return nullptr;
}

std::size_t FingerprintFilter::MemoryBytes() const {
  std::size_t bytes = bitmap_.capacity() * sizeof(std::uint64_t) +
                      starts_.capacity() * sizeof(std::uint64_t) +
                      (buckets_ ? buckets_->MemoryBytes() : 0);
  for (const auto& keys : keys_) {
    if (keys) bytes += sizeof(*keys) + keys->MemoryBytes();
  }
  return bytes;
}

}  // namespace lumvex
