#include "engine/find/PatternSearcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMVEX_X86 1
#endif

namespace lumvex {

namespace {

using Pattern = PatternSearcher::Pattern;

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

bool WholeAt(const char* p, const char* last, const Pattern& pattern) {
  const std::size_t size = pattern.bytes.size();
  return static_cast<std::size_t>(last - p) >= size &&
         std::memcmp(p, pattern.bytes.data(), size) == 0;
}

// The first candidate from p (bit i of mask0 and mask1: position p + i may start pattern 0 or 1)
// where a whole pattern starts, or nullptr. Kept out of line so the search loops stay small.
__attribute__((noinline)) const char* Confirm(const char* p, const char* last,
                                              const std::vector<Pattern>& patterns,
                                              std::uint64_t mask0, std::uint64_t mask1) {
  std::uint64_t any = mask0 | mask1;
  while (any != 0) {
    const int bit = __builtin_ctzll(any);
    any &= any - 1;
    if ((mask0 >> bit & 1) && WholeAt(p + bit, last, patterns[0])) return p + bit;
    if ((mask1 >> bit & 1) && WholeAt(p + bit, last, patterns[1])) return p + bit;
  }
  return nullptr;
}

#ifdef LUMVEX_X86
unsigned CandidateMask16(const char* p, const Pattern& pattern) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pattern.probeA));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pattern.probeB));
  const __m128i hitA = _mm_cmpeq_epi8(a, _mm_set1_epi8(pattern.bytes[pattern.probeA]));
  const __m128i hitB = _mm_cmpeq_epi8(b, _mm_set1_epi8(pattern.bytes[pattern.probeB]));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
}

// The first hit in whole blocks from `first`, or nullptr with `first` moved to where blocks end.
const char* Find16(const char*& first, const char* last, const std::vector<Pattern>& patterns,
                   std::size_t longest) {
  const bool two = patterns.size() > 1;
  while (static_cast<std::size_t>(last - first) >= 16 + longest) {
    const std::uint64_t mask0 = CandidateMask16(first, patterns[0]);
    const std::uint64_t mask1 = two ? CandidateMask16(first, patterns[1]) : 0;
    if ((mask0 | mask1) != 0) {
      if (const char* hit = Confirm(first, last, patterns, mask0, mask1)) return hit;
    }
    first += 16;
  }
  return nullptr;
}

__attribute__((target("avx2"))) unsigned CandidateMask32(const char* p, const Pattern& pattern) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + pattern.probeA));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + pattern.probeB));
  const __m256i hitA = _mm256_cmpeq_epi8(a, _mm256_set1_epi8(pattern.bytes[pattern.probeA]));
  const __m256i hitB = _mm256_cmpeq_epi8(b, _mm256_set1_epi8(pattern.bytes[pattern.probeB]));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(hitA, hitB)));
}

__attribute__((target("avx2"))) const char* Find32(const char*& first, const char* last,
                                                   const std::vector<Pattern>& patterns,
                                                   std::size_t longest) {
  const bool two = patterns.size() > 1;
  while (static_cast<std::size_t>(last - first) >= 32 + longest) {
    const std::uint64_t mask0 = CandidateMask32(first, patterns[0]);
    const std::uint64_t mask1 = two ? CandidateMask32(first, patterns[1]) : 0;
    if ((mask0 | mask1) != 0) {
      if (const char* hit = Confirm(first, last, patterns, mask0, mask1)) return hit;
    }
    first += 32;
  }
  return nullptr;
}

// One probe pair as broadcast registers, so the loop below touches no memory but the text.
struct Probes512 {
  std::size_t offsetA, offsetB;
  __m512i byteA, byteB;
};

__attribute__((target("avx512bw"))) Probes512 MakeProbes512(const Pattern& pattern) {
  return {pattern.probeA, pattern.probeB, _mm512_set1_epi8(pattern.bytes[pattern.probeA]),
          _mm512_set1_epi8(pattern.bytes[pattern.probeB])};
}

__attribute__((target("avx512bw"))) std::uint64_t CandidateMask64(const char* p,
                                                                  const Probes512& probes) {
  const __m512i a = _mm512_loadu_si512(p + probes.offsetA);
  const __m512i b = _mm512_loadu_si512(p + probes.offsetB);
  return _mm512_cmpeq_epi8_mask(a, probes.byteA) & _mm512_cmpeq_epi8_mask(b, probes.byteB);
}

__attribute__((target("avx512bw"))) const char* Find64(const char*& first, const char* last,
                                                       const std::vector<Pattern>& patterns,
                                                       std::size_t longest) {
  const Probes512 one = MakeProbes512(patterns[0]);
  if (patterns.size() == 1) {
    while (static_cast<std::size_t>(last - first) >= 64 + longest) {
      if (const std::uint64_t mask = CandidateMask64(first, one)) {
        if (const char* hit = Confirm(first, last, patterns, mask, 0)) return hit;
      }
      first += 64;
    }
    return nullptr;
  }
  // Two patterns with shared probe offsets: two loads per block serve both.
  const Probes512 other = MakeProbes512(patterns[1]);
  while (static_cast<std::size_t>(last - first) >= 64 + longest) {
    const __m512i a = _mm512_loadu_si512(first + one.offsetA);
    const __m512i b = _mm512_loadu_si512(first + one.offsetB);
    const std::uint64_t mask0 =
        _mm512_cmpeq_epi8_mask(a, one.byteA) & _mm512_cmpeq_epi8_mask(b, one.byteB);
    const std::uint64_t mask1 =
        _mm512_cmpeq_epi8_mask(a, other.byteA) & _mm512_cmpeq_epi8_mask(b, other.byteB);
    if ((mask0 | mask1) != 0) {
      if (const char* hit = Confirm(first, last, patterns, mask0, mask1)) return hit;
    }
    first += 64;
  }
  return nullptr;
}
#endif

}  // namespace

PatternSearcher::PatternSearcher(std::vector<std::string> patterns) {
  for (std::string& bytes : patterns) {
    if (bytes.empty()) continue;
    const bool seen = std::any_of(patterns_.begin(), patterns_.end(),
                                  [&](const Pattern& p) { return p.bytes == bytes; });
    if (seen) continue;
    longest_ = std::max(longest_, bytes.size());
    patterns_.push_back(Probe(std::move(bytes)));
  }
  patterns_.resize(std::min<std::size_t>(patterns_.size(), 2));
  if (patterns_.size() == 2) ShareProbes(patterns_[0], patterns_[1]);
#ifdef LUMVEX_X86
  avx2_ = __builtin_cpu_supports("avx2");
  avx512_ = __builtin_cpu_supports("avx512bw");
#endif
}

const char* PatternSearcher::Find(const char* first, const char* last) const {
  if (patterns_.empty()) return last;
#ifdef LUMVEX_X86
  if (avx512_) {
    if (const char* hit = Find64(first, last, patterns_, longest_)) return hit;
  }
  if (avx2_) {
    if (const char* hit = Find32(first, last, patterns_, longest_)) return hit;
  }
  if (const char* hit = Find16(first, last, patterns_, longest_)) return hit;
#endif
  return FindSimple(first, last);
}

// The tail shorter than a block (and all of a short line a hit is confirmed in): each pattern
// looked for on its own, the earliest place kept.
const char* PatternSearcher::FindSimple(const char* first, const char* last) const {
  const std::string_view text(first, static_cast<std::size_t>(last - first));
  std::size_t earliest = text.size();
  for (const Pattern& pattern : patterns_) {
    earliest =
        std::min(earliest, text.substr(0, earliest + pattern.bytes.size() - 1).find(pattern.bytes));
  }
  return first + std::min(earliest, text.size());
}

}  // namespace lumvex
