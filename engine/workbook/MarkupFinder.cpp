#include "engine/workbook/MarkupFinder.h"

#include <cstddef>
#include <cstdint>

#include "engine/find/UnitVectors.h"

namespace lumvex {

namespace {

inline bool IsMarkup(char c) { return c == '<' || c == '&' || c == '\r'; }

#ifdef LUMVEX_UNIT_VECTORS
using Sse2 = unit_vectors::Sse2<std::uint8_t>;
using Avx2 = unit_vectors::Avx2<std::uint8_t>;

// Each loop goes over whole registers from `first`; nullptr, with `first` where they end, when
// none holds markup.
LUMVEX_UNIT_SSE2 const char* FindSse2(const char*& first, const char* last) {
  const auto lt = Sse2::Splat('<'), amp = Sse2::Splat('&'), cr = Sse2::Splat('\r');
  for (; last - first >= static_cast<std::ptrdiff_t>(Sse2::kBytes); first += Sse2::kBytes) {
    const auto block = Sse2::Load(first);
    const auto hits = Sse2::Either(Sse2::Either(Sse2::Equal(block, lt), Sse2::Equal(block, amp)),
                                   Sse2::Equal(block, cr));
    if (const std::uint64_t bits = Sse2::Bits(hits)) return first + __builtin_ctzll(bits);
  }
  return nullptr;
}

LUMVEX_UNIT_AVX2 const char* FindAvx2(const char*& first, const char* last) {
  const auto lt = Avx2::Splat('<'), amp = Avx2::Splat('&'), cr = Avx2::Splat('\r');
  for (; last - first >= static_cast<std::ptrdiff_t>(Avx2::kBytes); first += Avx2::kBytes) {
    const auto block = Avx2::Load(first);
    const auto hits = Avx2::Either(Avx2::Either(Avx2::Equal(block, lt), Avx2::Equal(block, amp)),
                                   Avx2::Equal(block, cr));
    if (const std::uint64_t bits = Avx2::Bits(hits)) return first + __builtin_ctzll(bits);
  }
  return nullptr;
}
#endif

}  // namespace

const char* MarkupFinder::Find(const char* first, const char* last) const {
  // Most runs in a sheet are a few bytes (a number, a shared-string index): a short look first,
  // before a register is loaded.
  for (int i = 0; i < 8 && first != last; ++i, ++first)
    if (IsMarkup(*first)) return first;
#ifdef LUMVEX_UNIT_VECTORS
  const char* hit = nullptr;
  if (level_ >= SimdLevel::kAvx2) hit = FindAvx2(first, last);
  if (hit == nullptr && level_ >= SimdLevel::kSse2) hit = FindSse2(first, last);
  if (hit != nullptr) return hit;
#endif
  for (; first != last; ++first)
    if (IsMarkup(*first)) return first;
  return last;
}

}  // namespace lumvex
