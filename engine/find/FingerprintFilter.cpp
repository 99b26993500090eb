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
// once in 64 times (measured against 16 and 256: see bench/MultiLiteralBench.cpp).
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

// Confirms the candidates of one block (bit i: position p + i) in order.
__attribute__((noinline)) const char* ConfirmBlock(const FingerprintFilter& filter, const char* p,
                                                   std::uint64_t mask, const char* stop,
                                                   const char* last, std::uint32_t& id) {
  for (; mask != 0; mask &= mask - 1) {
    const char* at = p + __builtin_ctzll(mask);
    if (at >= stop) return nullptr;
    if (filter.Confirm(at, last, id)) return at;
  }
  return nullptr;
}

// Byte indexes that spread 16 positions' first and last four window bytes over 32-bit lanes.
struct LaneIndexes {
  alignas(64) unsigned char low[64];
  alignas(64) unsigned char high[64];
};

LaneIndexes MakeLaneIndexes(std::size_t window, std::size_t lanesPerRow) {
  LaneIndexes indexes{};
  for (std::size_t lane = 0; lane < 16; ++lane) {
    // AVX2's shuffles stay within 16-byte rows: each row's lanes count from the row's start.
    const std::size_t position = lanesPerRow == 16 ? lane : lane % 8;
    for (std::size_t b = 0; b < 4; ++b) {
      indexes.low[lane * 4 + b] = static_cast<unsigned char>(position + b);
      indexes.high[lane * 4 + b] = static_cast<unsigned char>(position + window - 4 + b);
    }
  }
  return indexes;
}

__attribute__((target("avx2"))) inline __m256i Lower256(__m256i bytes) {
  // Signed compares: bytes 0x80-0xFF are negative and never fall in 'A'..'Z'.
  const __m256i upper = _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('A' - 1)),
                                         _mm256_cmpgt_epi8(_mm256_set1_epi8('Z' + 1), bytes));
  return _mm256_or_si256(bytes, _mm256_and_si256(upper, _mm256_set1_epi8(0x20)));
}

template <bool kFold>
__attribute__((target("avx2"))) const char* Scan256(const FingerprintFilter& filter, const char*& p,
                                                    const char* stop, const char* last,
                                                    std::uint32_t& id) {
  const LaneIndexes indexes = MakeLaneIndexes(filter.window(), 8);
  // Row 0 of the register takes positions 0-3, row 1 positions 4-7, both from the same 16 bytes.
  __m256i lowIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(indexes.low));
  __m256i highIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(indexes.high));
  const __m256i mixLow = _mm256_set1_epi32(static_cast<int>(FingerprintFilter::kMixLow));
  const __m256i mixHigh = _mm256_set1_epi32(static_cast<int>(FingerprintFilter::kMixHigh));
  const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(filter.bitmapShift()));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i low5 = _mm256_set1_epi32(31);
  const int* bitmap = reinterpret_cast<const int*>(filter.bitmap());
  // 32 positions a round, read as four rows of 8 from 16-byte loads.
  while (stop - p >= 32 && last - p >= 40) {
    std::uint64_t mask = 0;
    for (int row = 0; row < 4; ++row) {
      __m256i bytes = _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * row)));
      if constexpr (kFold) bytes = Lower256(bytes);
      const __m256i low = _mm256_shuffle_epi8(bytes, lowIndex);
      const __m256i high = _mm256_shuffle_epi8(bytes, highIndex);
      const __m256i hash =
          _mm256_xor_si256(_mm256_mullo_epi32(low, mixLow), _mm256_mullo_epi32(high, mixHigh));
      const __m256i bit = _mm256_srl_epi32(hash, shift);
      const __m256i words = _mm256_i32gather_epi32(bitmap, _mm256_srli_epi32(bit, 5), 4);
      const __m256i select = _mm256_sllv_epi32(one, _mm256_and_si256(bit, low5));
      const __m256i clear =
          _mm256_cmpeq_epi32(_mm256_and_si256(words, select), _mm256_setzero_si256());
      const unsigned marked =
          ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(clear)));
      mask |= static_cast<std::uint64_t>(marked & 0xFF) << (8 * row);
    }
    if (mask != 0) {
      if (const char* hit = ConfirmBlock(filter, p, mask, stop, last, id)) return hit;
    }
    p += 32;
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
  buckets_ = std::make_unique<ByteClassBuckets>(literals, ids, window);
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
    const ByteClassBuckets::Confirmer confirm{
        [](const void* self, const char* at, const char* end, std::uint32_t& found) {
          return static_cast<const FingerprintFilter*>(self)->Confirm(at, end, found);
        },
        this};
    hit = buckets_->Find(p, stop, last, confirm, id);
  } else if (level >= SimdLevel::kAvx2) {
    hit = foldCase() ? Scan256<true>(*this, p, stop, last, id)
                     : Scan256<false>(*this, p, stop, last, id);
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
  // Whole 8-byte reads while they stay in the buffer, four positions a round so the four
  // lookups overlap; the last few positions one at a time.
  const std::uint64_t keyMask = keyMask_;
  const unsigned highShift = static_cast<unsigned>(8 * (window_ - 4));
  const unsigned bitShift = 32 - bitmapBits_;
  const std::uint32_t* bitmap = bitmap_.data();
  const bool fold = foldCase();
  const auto marked = [&](const char* at) {
    std::uint64_t key;
    std::memcpy(&key, at, 8);
    key &= keyMask;
    if (fold) key = LiteralList::LowerWord(key);
    const std::uint32_t hash = static_cast<std::uint32_t>(key) * kMixLow ^
                               static_cast<std::uint32_t>(key >> highShift) * kMixHigh;
    const std::uint32_t bit = hash >> bitShift;
    return bitmap[bit >> 5] >> (bit & 31) & 1;
  };
  const char* const wholeEnd = std::min(stop, last - 8 + 1 > p ? last - 8 + 1 : p);
  for (; wholeEnd - p >= 4; p += 4) {
    const std::uint32_t any =
        marked(p) | marked(p + 1) << 1 | marked(p + 2) << 2 | marked(p + 3) << 3;
    if (any == 0) continue;
    for (std::uint32_t rest = any; rest != 0; rest &= rest - 1) {
      const char* at = p + __builtin_ctz(rest);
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
         ids_.capacity() * sizeof(std::uint32_t) + buckets_->MemoryBytes();
}

}  // namespace lumvex
