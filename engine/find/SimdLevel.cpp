/*
 * Asks the processor once which instruction sets it has and lowers requested levels to that
 * answer.
 */
#include "engine/find/SimdLevel.h"

#include <algorithm>

namespace lumvex {

SimdLevel SimdLevels::Best() {
#if defined(__x86_64__) || defined(__i386__)
  // Asked once: the answer cannot change while the program runs.
  static const SimdLevel best = [] {
    __builtin_cpu_init();
    // All four must be present, as code at this level may use any of them; a processor lacking one
    // falls through to the AVX2 test.
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2")) {
      return SimdLevel::kAvx512;
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) return SimdLevel::kAvx2;
    return SimdLevel::kSse2;
  }();
  return best;
#else
  return SimdLevel::kPortable;
#endif
}

// Relies on SimdLevel being declared from narrowest to widest: kAvx512 wanted where Best() is
// kAvx2 gives kAvx2.
SimdLevel SimdLevels::Clamp(SimdLevel wanted) { return std::min(wanted, Best()); }

const char* SimdLevels::Name(SimdLevel level) {
  switch (level) {
    case SimdLevel::kPortable:
      return "portable";
    case SimdLevel::kSse2:
      return "sse2";
    case SimdLevel::kAvx2:
      return "avx2";
    case SimdLevel::kAvx512:
      return "avx512";
  }
  return "?";
}

}  // namespace lumvex
