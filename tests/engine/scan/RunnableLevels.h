#pragma once
// The vector levels this processor runs, so a test can force each of them in turn.

#include <vector>

#include "engine/find/SimdLevel.h"

namespace lumvex::test {

inline std::vector<SimdLevel> RunnableLevels() {
  std::vector<SimdLevel> levels;
  for (const SimdLevel level :
       {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (SimdLevels::Clamp(level) == level) levels.push_back(level);
  }
  return levels;
}

}  // namespace lumvex::test
