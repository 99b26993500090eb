#pragma once
// SplitMix64: a tiny pseudo-random generator whose sequence is fixed by its seed on every compiler
// and library, so the benchmark's data files come out byte for byte the same on every machine
// (the standard library's distributions give no such promise).

#include <cstdint>

namespace lumvex {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A number in [0, bound); the modulo bias is far below anything a benchmark can notice.
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

  // True with probability 1 / n.
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

}  // namespace lumvex
