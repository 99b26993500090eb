#include "engine/find/PatternSearcher.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/find/UnitLoops.h"

namespace lumvex {

namespace {

// A string and the offsets of its two bytes tested first.
struct Pattern {
  std::string bytes;
  std::size_t probeA = 0;
  std::size_t probeB = 0;
};

// A rough guess of how often a byte occurs in record files (CSV of ASCII fields and CJK text in
// GBK or UTF-8): the lower, the fewer false hits when a probe tests it.
int Commonness(unsigned char b) {
  if (b == ' ' || b == ',' || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z')) return 10;
  if (b >= 0xE4 && b <= 0xE9) return 9;  // leads of most CJK characters in UTF-8
  if (b < 0x80) return 6;
  if (b >= 0xB0 && b <= 0xF7) return 4;  // GBK leads, also trails
  return 3;
}

Pattern Probe(std::string bytes) {
  Pattern pattern;
  pattern.bytes = std::move(bytes);
  const std::string& s = pattern.bytes;
  // The rarest byte, then the rarest other byte value; ties go to the later and the earlier.
  auto rarer = [&](std::size_t a, std::size_t b) {
    return Commonness(static_cast<unsigned char>(s[a])) <
           Commonness(static_cast<unsigned char>(s[b]));
  };
  std::size_t a = s.size() - 1;
  for (std::size_t i = s.size(); i-- > 0;) {
    if (rarer(i, a)) a = i;
  }
  std::size_t b = a;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == s[a]) continue;
    if (b == a || rarer(i, b)) b = i;
  }
  pattern.probeA = std::min(a, b);
  pattern.probeB = std::max(a, b);
  return pattern;
}

int Commonness(const std::string& bytes, std::size_t at) {
  return Commonness(static_cast<unsigned char>(bytes[at]));
}

// Gives both patterns the same probe offsets, so each block is loaded once for both: the pair
// within the shorter pattern whose bytes are rarest in both, the farther apart the better. The
// score of a pair a < b splits into a part of a and a part of b, so one pass from the end finds
// each a's best partner: linear in the pattern's length, for keywords of any size.
void ShareProbes(Pattern& one, Pattern& two) {
  const std::size_t size = std::min(one.bytes.size(), two.bytes.size());
  const auto rarity = [&](std::size_t at) {
    return 8 * (Commonness(one.bytes, at) + Commonness(two.bytes, at));
  };
  if (size == 1) {
    one.probeA = two.probeA = one.probeB = two.probeB = 0;
    return;
  }
  // partner[a]: the first b > a with the lowest rarity(b) - b.
  std::vector<std::size_t> partner(size);
  std::size_t best = size - 1;
  for (std::size_t b = size - 1; b-- > 0;) {
    partner[b] = best;
    const long long here = rarity(b) - static_cast<long long>(b);
    if (here <= rarity(best) - static_cast<long long>(best)) best = b;
  }
  long long bestScore = 0;
  for (std::size_t a = 0; a + 1 < size; ++a) {
    const std::size_t b = partner[a];
    const long long score = rarity(a) + rarity(b) - static_cast<long long>(b - a);
    if (a > 0 && score >= bestScore) continue;
    bestScore = score;
    one.probeA = two.probeA = a;
    one.probeB = two.probeB = b;
  }
}

}  // namespace

PatternSearcher::PatternSearcher(std::vector<std::string> patterns, SimdLevel level)
    : level_(SimdLevels::Clamp(level)) {
  std::vector<Pattern> kept;
  for (std::string& bytes : patterns) {
    if (bytes.empty()) continue;
    const bool seen =
        std::any_of(kept.begin(), kept.end(), [&](const Pattern& p) { return p.bytes == bytes; });
    if (seen) continue;
    kept.push_back(Probe(std::move(bytes)));
  }
  kept.resize(std::min<std::size_t>(kept.size(), 2));
  if (kept.empty()) return;
  if (kept.size() == 2) ShareProbes(kept[0], kept[1]);
  const std::size_t probeA = kept[0].probeA;
  const std::size_t probeB = kept[0].probeB;
  std::vector<std::string> strings;
  for (Pattern& pattern : kept) strings.push_back(std::move(pattern.bytes));
  strings_ = ProbedStrings<std::uint8_t>(std::move(strings), probeA, probeB);
}

const char* PatternSearcher::Find(const char* first, const char* last) const {
  return unit_loops::Find(level_, first, last, strings_);
}

}  // namespace lumvex
