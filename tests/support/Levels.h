#pragma once
// Levels: the vector levels this processor runs, narrowest first, for the tests that run a
// searcher at each of them: on a machine with AVX-512 the AVX2 and SSE2 loops are tested too.

#include <vector>

#include "engine/find/SimdLevel.h"

namespace lumvex::test {

inline std::vector<SimdLevel> Levels() {
  std::vector<SimdLevel> levels;
  for (const SimdLevel level :
       {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (SimdLevels::Clamp(level) == level) levels.push_back(level);
  }
  return levels;
}

}  // namespace lumvex::test
