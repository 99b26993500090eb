#include "engine/find/Utf16Searcher.h"

#include <utility>

#include "engine/find/UnitLoops.h"

namespace lumvex {

namespace {

// A rough guess of how often a unit occurs in record text: the lower, the fewer false hits.
int Commonness(char16_t unit) {
  if (unit == u' ' || unit == u',' || (unit >= u'0' && unit <= u'9') ||
      (unit >= u'a' && unit <= u'z')) {
    return 10;
  }
  if (unit < 0x80) return 6;
  return 3;
}

// The offsets of the pair of units whose values are rarest, the farther apart the better.
std::pair<std::size_t, std::size_t> ChooseProbes(std::u16string_view keyword) {
  std::pair<std::size_t, std::size_t> probes;
  int best = 1 << 30;
  const std::size_t size = keyword.size();
  for (std::size_t a = 0; a < size; ++a) {
    for (std::size_t b = size == 1 ? a : a + 1; b < size; ++b) {
      const int score = 8 * (Commonness(keyword[a]) + Commonness(keyword[b])) -
                        static_cast<int>(b - a) - (keyword[a] == keyword[b] ? 0 : 4);
      if (score >= best) continue;
      best = score;
      probes = {a, b};
    }
  }
  return probes;
}

ProbedStrings<std::uint16_t> Probed(std::u16string_view keyword, ByteOrder order) {
  const auto [a, b] = ChooseProbes(keyword);
  return ProbedStrings<std::uint16_t>({Utf16::Encode(keyword, order)}, a, b);
}

}  // namespace

Utf16Searcher::Utf16Searcher(std::u16string_view keyword, ByteOrder order, SimdLevel level)
    : level_(SimdLevels::Clamp(level)), strings_(Probed(keyword, order)) {}

const char* Utf16Searcher::Find(const char* first, const char* last) const {
  return unit_loops::Find(level_, first, last, strings_);
}

}  // namespace lumvex
