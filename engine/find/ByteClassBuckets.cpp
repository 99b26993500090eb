#include "engine/find/ByteClassBuckets.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

constexpr std::size_t kTable = 256;
// Which bytes the strings have in the offsets looked at: below 0x80 only (ASCII: one permute per
// lookup), 0x80 and above only (CJK text: one permute), or both (two permutes and a blend).
constexpr int kBelow = 0;
constexpr int kAbove = 1;
constexpr int kMixed = 2;

}  // namespace

ByteClassBuckets::ByteClassBuckets(const LiteralList& literals,
                                   const std::vector<std::uint32_t>& ids, std::size_t offsets)
    : offsets_(std::min(offsets, ids.size() <= 16    ? 3
                                 : ids.size() <= 256 ? 4
                                                     : kMaxOffsets)),
      groups_(ids.size() <= 16 ? 1 : 2) {
  if (const char* e = std::getenv("ML_GROUPS")) groups_ = std::strtoul(e, nullptr, 10);
  if (const char* e = std::getenv("ML_OFFSETS"))
    offsets_ = std::min(offsets_, std::strtoul(e, nullptr, 10));
  offsets = offsets_;
  // Strings with the same first bytes share a bucket, so a bucket's tables stay sparse.
  std::vector<std::uint32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
    return literals.Bytes(a).substr(0, offsets) < literals.Bytes(b).substr(0, offsets);
  });
  const std::size_t buckets = 8 * groups_;
  tables_.assign(groups_ * offsets_ * kTable, 0);
  bool below = false, above = false;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::size_t bucket = i * buckets / sorted.size();
    const std::size_t group = bucket / 8;
    const auto bit = static_cast<unsigned char>(1u << (bucket % 8));
    const std::string_view bytes = literals.Bytes(sorted[i]);
    for (std::size_t k = 0; k < offsets_; ++k) {
      unsigned char* table = &tables_[(group * offsets_ + k) * kTable];
      const auto c = static_cast<unsigned char>(bytes[k]);
      table[c] |= bit;
      (c < 0x80 ? below : above) = true;
      // Strings are kept lowered when folding; the text is looked up as it is.
      if (literals.foldCase() && static_cast<unsigned>(c - 'a') < 26u) table[c ^ 0x20] |= bit;
    }
  }
  kind_ = below && above ? kMixed : above ? kAbove : kBelow;
}

#ifdef LUMVEX_X86
namespace {

// Confirms the candidates of one block (bit i: position p + i) in order.
__attribute__((noinline)) const char* ConfirmBlock(const char* p, std::uint64_t mask,
                                                   const char* last,
                                                   ByteClassBuckets::Confirmer confirm,
                                                   std::uint32_t& id) {
  for (; mask != 0; mask &= mask - 1) {
    const char* at = p + __builtin_ctzll(mask);
    if (confirm.call(confirm.context, at, last, id)) return at;
  }
  return nullptr;
}

// The buckets' byte 256-entry lookup of 64 bytes: two two-register permutes (bytes below 0x80,
// bytes from 0x80) and a blend on the top bit.
template <int kKind, std::size_t kGroups, std::size_t kOffsets>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) const char* FindIn(
    const unsigned char* tables, const char*& p, const char* stop, const char* last,
    ByteClassBuckets::Confirmer confirm, std::uint32_t& id) {
  while (stop - p >= 64 && last - p >= static_cast<std::ptrdiff_t>(64 + kOffsets - 1)) {
    __m512i alive[kGroups];
    for (std::size_t g = 0; g < kGroups; ++g) alive[g] = _mm512_set1_epi8(-1);
    for (std::size_t k = 0; k < kOffsets; ++k) {
      const __m512i bytes = _mm512_loadu_si512(p + k);
      const __mmask64 high = _mm512_movepi8_mask(bytes);
      for (std::size_t g = 0; g < kGroups; ++g) {
        const unsigned char* t = tables + (g * kOffsets + k) * kTable;
        if constexpr (kKind == kBelow) {
          alive[g] = _mm512_and_si512(
              alive[g], _mm512_maskz_permutex2var_epi8(~high, _mm512_loadu_si512(t), bytes,
                                                       _mm512_loadu_si512(t + 64)));
        } else if constexpr (kKind == kAbove) {
          alive[g] = _mm512_and_si512(
              alive[g], _mm512_maskz_permutex2var_epi8(high, _mm512_loadu_si512(t + 128), bytes,
                                                       _mm512_loadu_si512(t + 192)));
        } else {
          const __m512i below =
              _mm512_permutex2var_epi8(_mm512_loadu_si512(t), bytes, _mm512_loadu_si512(t + 64));
          const __m512i above = _mm512_permutex2var_epi8(_mm512_loadu_si512(t + 128), bytes,
                                                         _mm512_loadu_si512(t + 192));
          alive[g] = _mm512_and_si512(alive[g], _mm512_mask_blend_epi8(high, below, above));
        }
      }
    }
    std::uint64_t mask = _mm512_test_epi8_mask(alive[0], alive[0]);
    if constexpr (kGroups > 1) mask |= _mm512_test_epi8_mask(alive[1], alive[1]);
    if (mask != 0) {
      if (const char* hit = ConfirmBlock(p, mask, last, confirm, id)) return hit;
    }
    p += 64;
  }
  return nullptr;
}

using FindFunction = const char* (*)(const unsigned char*, const char*&, const char*, const char*,
                                     ByteClassBuckets::Confirmer, std::uint32_t&);

template <int kKind, std::size_t kGroups, std::size_t... kOffsets>
constexpr FindFunction Pick(std::size_t offsets, std::index_sequence<kOffsets...>) {
  FindFunction found = nullptr;
  ((found = offsets == kOffsets + 1 ? &FindIn<kKind, kGroups, kOffsets + 1> : found), ...);
  return found;
}

template <int kKind>
FindFunction Pick(std::size_t groups, std::size_t offsets) {
  const auto all = std::make_index_sequence<ByteClassBuckets::kMaxOffsets>();
  return groups == 1 ? Pick<kKind, 1>(offsets, all) : Pick<kKind, 2>(offsets, all);
}

}  // namespace

const char* ByteClassBuckets::Find(const char*& p, const char* stop, const char* last,
                                   Confirmer confirm, std::uint32_t& id) const {
  const FindFunction find = kind_ == kBelow   ? Pick<kBelow>(groups_, offsets_)
                            : kind_ == kAbove ? Pick<kAbove>(groups_, offsets_)
                                              : Pick<kMixed>(groups_, offsets_);
  return find(tables_.data(), p, stop, last, confirm, id);
}
#else
const char* ByteClassBuckets::Find(const char*&, const char*, const char*, Confirmer,
                                   std::uint32_t&) const {
  return nullptr;
}
#endif

}  // namespace lumvex
