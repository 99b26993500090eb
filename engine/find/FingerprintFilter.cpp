#include "engine/find/FingerprintFilter.h"

#include "engine/find/ByteClassBuckets.h"
#include "engine/find/KeyedLiterals.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

// About one bit in 64 set: a text position whose key is no string's passes the bitmap about
// once in 64 times.
constexpr unsigned kBitsPerKeyLog2 = 6;
constexpr unsigned kMinBitmapBits = 12;
constexpr unsigned kMaxBitmapBits = 22;

unsigned Log2Ceil(std::size_t n) { return n <= 1 ? 0 : std::bit_width(n - 1); }

std::uint64_t MaskOf(std::size_t bytes) { return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1; }

}  // namespace

#ifdef LUMVEX_X86
struct FingerprintLoops {
  // The buckets pass blocks whose candidates passed the bitmap; each is looked up in the table.
  // AVX-512's buckets, or AVX2's looser ones.
  template <bool kAvx512>
  static const char* Buckets(const FingerprintFilter& filter, const char*& p, const char* stop,
                             const char* last, std::uint32_t& id) {
    const ByteClassBuckets::Probe probe{filter.bitmap_.data(), 64 - filter.bitmapBits_,
                                        filter.windowMasks_.data(), filter.fold_};
    const ByteClassBuckets& buckets = *filter.buckets_;
    while (std::uint64_t mask = kAvx512 ? buckets.Next(p, stop, last, &probe)
                                        : buckets.NextAvx2(p, stop, last, &probe)) {
      for (; mask != 0; mask &= mask - 1) {
        const char* at = p + __builtin_ctzll(mask);
        if (filter.Confirm(at, last, id, true)) return at;
      }
      p += 64;
    }
    return nullptr;
  }
};
#endif

FingerprintFilter::FingerprintFilter(const LiteralList& literals,
                                     const std::vector<std::uint32_t>& ids)
    : literals_(literals), fold_(literals.foldCase()) {
  const bool fold = fold_;
  for (const std::uint32_t id : ids) {
    const auto first = static_cast<unsigned char>(literals.Bytes(id)[0]);
    const auto bytes = static_cast<std::uint8_t>(std::min(literals.Length(id), kWidest));
    std::uint8_t& window = windows_[first];
    window = window == 0 ? bytes : std::min(window, bytes);
  }
  for (unsigned b = 0; b < 256; ++b) {
    // The text is not lowered before its first byte picks the window: A and a pick alike.
    const unsigned char lowered = fold ? LiteralList::Lower(static_cast<unsigned char>(b)) : b;
    windows_[b] = windows_[lowered];
    windowMasks_[b] = MaskOf(windows_[b]);
    if (windows_[b] != 0) window_ = std::min<std::size_t>(window_, windows_[b]);
  }

  std::vector<KeyedLiterals::Keyed> keyed;
  keyed.reserve(ids.size());
  for (const std::uint32_t id : ids) keyed.push_back({KeyOf(id), id});
  std::sort(
      keyed.begin(), keyed.end(),
      [](const KeyedLiterals::Keyed& a, const KeyedLiterals::Keyed& b) { return a.key < b.key; });
  std::size_t keys = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && keyed[i].key == keyed[i - 1].key) continue;
    ++keys;
  }
  bitmapBits_ = std::clamp(Log2Ceil(keys) + kBitsPerKeyLog2, kMinBitmapBits, kMaxBitmapBits);
  bitmap_.assign((std::size_t{1} << bitmapBits_) / 64, 0);
  for (const KeyedLiterals::Keyed& k : keyed) {
    const std::uint32_t bit = ByteClassBuckets::Hash(k.key, 64 - bitmapBits_);
    bitmap_[bit >> 6] |= 1ULL << (bit & 63);
  }
  keyed_ = std::make_unique<KeyedLiterals>(literals, std::move(keyed));
  MarkStarts(ids);
  buckets_ = std::make_unique<ByteClassBuckets>(literals, ids, window_);
}

void FingerprintFilter::MarkStarts(const std::vector<std::uint32_t>& ids) {
  starts_.assign(65536 / 64, 0);
  const bool fold = literals_.foldCase();
  for (const std::uint32_t id : ids) {
    const auto first = static_cast<unsigned char>(literals_.Bytes(id)[0]);
    const auto second = static_cast<unsigned char>(literals_.Bytes(id)[1]);
    // The text is looked up as it is: upper-case twins of the (lowered) letters pass too.
    for (const unsigned a : {first, LiteralList::Upper(first, fold)}) {
      for (const unsigned b : {second, LiteralList::Upper(second, fold)}) {
        const unsigned pair = a | b << 8;
        starts_[pair >> 6] |= 1ULL << (pair & 63);
      }
    }
  }
}

FingerprintFilter::~FingerprintFilter() = default;

std::uint64_t FingerprintFilter::KeyOf(std::uint32_t id) const {
  const auto first = static_cast<unsigned char>(literals_.Bytes(id)[0]);
  std::uint64_t key = 0;
  std::memcpy(&key, literals_.Bytes(id).data(), windows_[first]);
  return key;
}

std::size_t FingerprintFilter::KeyAt(const char* at, const char* last, std::uint64_t& key) const {
  const auto first = static_cast<unsigned char>(*at);
  const std::size_t window = windows_[first];
  const auto room = static_cast<std::size_t>(last - at);
  if (window == 0 || room < window) return 0;
  key = 0;
  std::memcpy(&key, at, room >= 8 ? 8 : window);
  key &= windowMasks_[first];
  if (fold_) key = LiteralList::LowerWord(key);
  return window;
}

bool FingerprintFilter::Marked(std::uint64_t key) const {
  const std::uint32_t bit = ByteClassBuckets::Hash(key, 64 - bitmapBits_);
  return bitmap_[bit >> 6] >> (bit & 63) & 1;
}

bool FingerprintFilter::Confirm(const char* at, const char* last, std::uint32_t& id,
                                bool probed) const {
  std::uint64_t key;
  // The bitmap is small enough to stay in a near cache; the table may not be.
  if (KeyAt(at, last, key) == 0 || (!probed && !Marked(key))) return false;
  id = keyed_->Lowest(key, at, last);
  return id != UINT32_MAX;
}

void FingerprintFilter::ForEachAt(const char* at, const char* last, LiteralVisitor visit) const {
  std::uint64_t key;
  if (at < last && KeyAt(at, last, key) != 0) keyed_->ForEach(key, at, last, visit);
}

LiteralHit FingerprintFilter::Find(const char* first, const char* limit, const char* last,
                                   SimdLevel level) const {
  if (static_cast<std::size_t>(last - first) < window_) return {};
  const char* stop = std::min(limit, last - window_ + 1);
  if (first >= stop) return {};
  std::uint32_t id = 0;
  const char* p = first;
  const char* hit = nullptr;
#ifdef LUMVEX_X86
  // The vector loops return a hit, or null with `p` moved to where whole rounds end.
  if (level >= SimdLevel::kAvx512) {
    hit = FingerprintLoops::Buckets<true>(*this, p, stop, last, id);
  } else if (level >= SimdLevel::kAvx2) {
    hit = FingerprintLoops::Buckets<false>(*this, p, stop, last, id);
  }
  if (hit != nullptr) return {hit, id};
#else
  (void)level;
#endif
  hit = ScanPortable(p, stop, last, id);
  return hit == nullptr ? LiteralHit{} : LiteralHit{hit, id};
}

const char* FingerprintFilter::ScanPortable(const char* p, const char* stop, const char* last,
                                            std::uint32_t& id) const {
  // First the table of the strings' first two bytes, eight positions a round so the lookups
  // overlap; only where it passes is the key hashed (in Confirm). The last position before
  // `last` has no second byte: it and the rest go one at a time.
  const std::uint64_t* table = starts_.data();
  const auto mayStart = [&](const char* at) {
    std::uint16_t pair;
    std::memcpy(&pair, at, 2);
    return table[pair >> 6] >> (pair & 63) & 1;
  };
  const char* const pairsEnd = last - p >= 2 ? std::min(stop, last - 1) : p;
  for (; pairsEnd - p >= 8; p += 8) {
    std::uint32_t any = 0;
    for (int i = 0; i < 8; ++i) any |= static_cast<std::uint32_t>(mayStart(p + i)) << i;
    for (; any != 0; any &= any - 1) {
      const char* at = p + __builtin_ctz(any);
      if (Confirm(at, last, id)) return at;
    }
  }
  for (; p < stop; ++p) {
    if (Confirm(p, last, id)) return p;
  }
  return nullptr;
}

std::size_t FingerprintFilter::MemoryBytes() const {
  return bitmap_.capacity() * sizeof(std::uint64_t) + keyed_->MemoryBytes() +
         starts_.capacity() * sizeof(std::uint64_t) + buckets_->MemoryBytes();
}

}  // namespace lumvex
