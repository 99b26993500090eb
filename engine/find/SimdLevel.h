#pragma once
// SimdLevel: the vector instruction sets a search loop may use, from plain C++ up to AVX-512, and
// the best one this processor offers. Searchers take a level so that every path can be tested on
// a machine that has the widest one.

namespace lumvex {

enum class SimdLevel {
  kPortable,  // plain C++, no intrinsics
  kSse2,      // every x86-64 processor
  kAvx2,      // AVX2 (32-byte shuffles) and BMI2
  kAvx512,    // AVX-512 BW, VBMI and VBMI2 (64-byte registers, byte permutes across the register,
              // packing the bytes a mask picks), BMI2
};

class SimdLevels {
 public:
  // The widest level this processor runs (kPortable off x86).
  static SimdLevel Best();
  // `wanted`, lowered to what this processor runs.
  static SimdLevel Clamp(SimdLevel wanted);
  static const char* Name(SimdLevel level);
};

}  // namespace lumvex
