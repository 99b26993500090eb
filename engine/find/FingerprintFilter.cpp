#include "engine/find/FingerprintFilter.h"

#include "engine/find/ByteClassBuckets.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

// About one bit in 64 set: a text position whose window is no string's passes the bitmap about
// once in 64 times. In lumvex-multi-bench (lists of 500 and 10,000 keywords) 16 and 256 bits a
// string were no faster at any level: fewer pass the bitmap the larger it is, but it falls out of
// the first-level cache sooner.
constexpr unsigned kBitsPerKeyLog2 = 6;
constexpr unsigned kMinBitmapBits = 12;
constexpr unsigned kMaxBitmapBits = 22;

std::uint32_t Mix(std::uint64_t key, std::size_t window) {
  const auto low = static_cast<std::uint32_t>(key);
  const auto high = static_cast<std::uint32_t>(key >> (8 * (window - 4)));
  return low * FingerprintFilter::kMixLow ^ high * FingerprintFilter::kMixHigh;
}

unsigned Log2Ceil(std::size_t n) { return n <= 1 ? 0 : std::bit_width(n - 1); }

#ifdef LUMVEX_X86

// Byte indexes that spread 16 positions' first and last four window bytes over 32-bit lanes.
struct LaneIndexes {
  alignas(64) unsigned char low[64];
  alignas(64) unsigned char high[64];
};

LaneIndexes MakeLaneIndexes(std::size_t window) {
  LaneIndexes indexes{};
  for (std::size_t lane = 0; lane < 16; ++lane) {
    for (std::size_t b = 0; b < 4; ++b) {
      indexes.low[lane * 4 + b] = static_cast<unsigned char>(lane + b);
      indexes.high[lane * 4 + b] = static_cast<unsigned char>(lane + window - 4 + b);
    }
  }
  return indexes;
}

// For windows of 4 to 8 bytes, made once.
const LaneIndexes kLaneIndexes[5] = {MakeLaneIndexes(4), MakeLaneIndexes(5), MakeLaneIndexes(6),
                                     MakeLaneIndexes(7), MakeLaneIndexes(8)};

// GCC 12's unmasked forms of these start from an "undefined" register that -Wmaybe-uninitialized
// takes for a read of an uninitialised variable; the forms with a full mask are the same
// instructions.
constexpr __mmask16 kAll16 = 0xFFFF;

// The bitmap's bit numbers of the 64 windows starting at p (read with masked loads, so nothing
// at or past `last` is touched; windows reaching there are never asked for).
class BlockBits {
 public:
  __attribute__((target("avx512f,avx512bw,avx512vbmi"))) explicit BlockBits(
      const FingerprintFilter& filter) {
    lowIndex_ = _mm512_load_si512(kLaneIndexes[filter.window() - 4].low);
    highIndex_ = _mm512_load_si512(kLaneIndexes[filter.window() - 4].high);
    shift_ = _mm_cvtsi32_si128(static_cast<int>(filter.bitmapShift()));
    fold_ = filter.foldCase();
  }

  __attribute__((target("avx512f,avx512bw,avx512vbmi"))) void Compute(const char* p,
                                                                      const char* last) {
    const __m512i mixLow = _mm512_set1_epi32(static_cast<int>(FingerprintFilter::kMixLow));
    const __m512i mixHigh = _mm512_set1_epi32(static_cast<int>(FingerprintFilter::kMixHigh));
    const std::ptrdiff_t room = last - p;
    for (int row = 0; row < 4; ++row) {
      const std::ptrdiff_t left = room - 16 * row;
      const __mmask64 readable = left >= 32 ? 0xFFFFFFFFULL : left <= 0 ? 0 : (1ULL << left) - 1;
      __m512i bytes = _mm512_maskz_loadu_epi8(readable, p + 16 * row);
      if (fold_) {
        const __mmask64 upper = _mm512_cmplt_epu8_mask(
            _mm512_sub_epi8(bytes, _mm512_set1_epi8('A')), _mm512_set1_epi8(26));
        bytes = _mm512_mask_add_epi8(bytes, upper, bytes, _mm512_set1_epi8(0x20));
      }
      const __m512i low = _mm512_maskz_permutexvar_epi8(~0ULL, lowIndex_, bytes);
      const __m512i high = _mm512_maskz_permutexvar_epi8(~0ULL, highIndex_, bytes);
      const __m512i hash =
          _mm512_xor_si512(_mm512_mullo_epi32(low, mixLow), _mm512_mullo_epi32(high, mixHigh));
      _mm512_store_si512(bits_ + 16 * row, _mm512_maskz_srl_epi32(kAll16, hash, shift_));
    }
  }

  std::uint32_t operator[](int i) const { return bits_[i]; }

 private:
  alignas(64) std::uint32_t bits_[64];
  __m512i lowIndex_, highIndex_;
  __m128i shift_;
  bool fold_;
};

constexpr int kHashOneByOne = 4;

// The buckets pass blocks with candidates; the bitmap, read for all of a block's windows at once,
// thins them out before any is looked up in the table.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) const char* ScanBuckets(
    const FingerprintFilter& filter, const ByteClassBuckets& buckets, const char*& p,
    const char* stop, const char* last, std::uint32_t& id) {
  BlockBits bits(filter);
  const std::uint32_t* bitmap = filter.bitmap();
  while (std::uint64_t mask = buckets.Next(p, stop, last)) {
    // A few candidates are hashed one by one (Confirm looks at the bitmap first); more at once.
    std::uint64_t marked = mask;
    if (__builtin_popcountll(mask) > kHashOneByOne) {
      bits.Compute(p, last);
      marked = 0;
      for (std::uint64_t rest = mask; rest != 0; rest &= rest - 1) {
        const int i = __builtin_ctzll(rest);
        const std::uint32_t bit = bits[i];
        marked |= static_cast<std::uint64_t>(bitmap[bit >> 5] >> (bit & 31) & 1) << i;
      }
    }
    for (; marked != 0; marked &= marked - 1) {
      const char* at = p + __builtin_ctzll(marked);
      if (filter.Confirm(at, last, id)) return at;
    }
    p += 64;
  }
  return nullptr;
}

// The same with AVX2's looser tables; candidates are confirmed one by one.
const char* ScanNibbles(const FingerprintFilter& filter, const ByteClassBuckets& buckets,
                        const char*& p, const char* stop, const char* last, std::uint32_t& id) {
  while (std::uint64_t mask = buckets.NextAvx2(p, stop, last)) {
    for (; mask != 0; mask &= mask - 1) {
      const char* at = p + __builtin_ctzll(mask);
      if (filter.Confirm(at, last, id)) return at;
    }
    p += 64;
  }
  return nullptr;
}

#endif

}  // namespace

FingerprintFilter::FingerprintFilter(const LiteralList& literals,
                                     const std::vector<std::uint32_t>& ids, std::size_t window)
    : literals_(literals),
      window_(window),
      keyMask_(window >= 8 ? ~0ULL : (1ULL << (8 * window)) - 1) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
  keyed.reserve(ids.size());
  for (const std::uint32_t id : ids) {
    std::uint64_t key = 0;
    std::memcpy(&key, literals.Bytes(id).data(), window);
    keyed.emplace_back(key, id);
  }
  std::sort(keyed.begin(), keyed.end());
  std::size_t keys = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    keys += i == 0 || keyed[i].first != keyed[i - 1].first;
  }
  bitmapBits_ = std::clamp(Log2Ceil(keys) + kBitsPerKeyLog2, kMinBitmapBits, kMaxBitmapBits);
  bitmap_.assign((std::size_t{1} << bitmapBits_) / 32, 0);
  tableBits_ = Log2Ceil(keys) + 1;
  table_.assign(std::size_t{1} << tableBits_, Slot{});
  ids_.reserve(keyed.size());
  for (std::size_t i = 0; i < keyed.size();) {
    const std::uint64_t key = keyed[i].first;
    const std::uint32_t bit = Bit(key);
    bitmap_[bit >> 5] |= 1u << (bit & 31);
    std::size_t slot = Mix(key, window_) >> (32 - tableBits_);
    while (table_[slot].count != 0) slot = (slot + 1) & (table_.size() - 1);
    table_[slot].key = key;
    table_[slot].begin = static_cast<std::uint32_t>(ids_.size());
    for (; i < keyed.size() && keyed[i].first == key; ++i) ids_.push_back(keyed[i].second);
    table_[slot].count = static_cast<std::uint32_t>(ids_.size()) - table_[slot].begin;
  }
  MarkStarts(ids);
  buckets_ = std::make_unique<ByteClassBuckets>(literals, ids, window);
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

std::uint32_t FingerprintFilter::Bit(std::uint64_t key) const {
  return Mix(key, window_) >> (32 - bitmapBits_);
}

std::uint64_t FingerprintFilter::Key(const char* at, const char* last) const {
  std::uint64_t key = 0;
  if (last - at >= 8) {
    std::memcpy(&key, at, 8);
  } else {
    std::memcpy(&key, at, static_cast<std::size_t>(last - at));
  }
  key &= keyMask_;
  return literals_.foldCase() ? LiteralList::LowerWord(key) : key;
}

const FingerprintFilter::Slot* FingerprintFilter::Lookup(std::uint64_t key) const {
  for (std::size_t slot = Mix(key, window_) >> (32 - tableBits_);;
       slot = (slot + 1) & (table_.size() - 1)) {
    const Slot& s = table_[slot];
    if (s.count == 0) return nullptr;
    if (s.key == key) return &s;
  }
}

bool FingerprintFilter::Confirm(const char* at, const char* last, std::uint32_t& id) const {
  const std::uint64_t key = Key(at, last);
  // The bitmap is small enough to stay in the first-level cache; the table may not be.
  if (!Marked(Bit(key))) return false;
  const Slot* slot = Lookup(key);
  if (slot == nullptr) return false;
  for (std::uint32_t i = slot->begin; i < slot->begin + slot->count; ++i) {
    if (literals_.OccursAt(ids_[i], at, last, window_)) {
      id = ids_[i];
      return true;
    }
  }
  return false;
}

void FingerprintFilter::ForEachAt(const char* at, const char* last, LiteralVisitor visit) const {
  if (static_cast<std::size_t>(last - at) < window_) return;
  const Slot* slot = Lookup(Key(at, last));
  if (slot == nullptr) return;
  for (std::uint32_t i = slot->begin; i < slot->begin + slot->count; ++i) {
    if (literals_.OccursAt(ids_[i], at, last, window_)) visit(ids_[i]);
  }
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
    hit = ScanBuckets(*this, *buckets_, p, stop, last, id);
  } else if (level >= SimdLevel::kAvx2) {
    hit = ScanNibbles(*this, *buckets_, p, stop, last, id);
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
  // overlap; only where it passes is the window hashed (in Confirm). The last position before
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
  return bitmap_.capacity() * sizeof(std::uint32_t) + table_.capacity() * sizeof(Slot) +
         ids_.capacity() * sizeof(std::uint32_t) + starts_.capacity() * sizeof(std::uint64_t) +
         buckets_->MemoryBytes();
}

}  // namespace lumvex
