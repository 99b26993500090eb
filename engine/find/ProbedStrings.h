#pragma once
// ProbedStrings: one or two strings of code units (one byte or two each, as the text stores them)
// and the two unit offsets a search tests first in each: it compares the units there with a whole
// register of positions at a time and compares the whole string only where both agree. Both
// strings share the offsets, so one pair of loads a block serves both (a keyword as UTF-8 and in
// the legacy code page).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace lumvex {

template <class Unit>
struct ProbedStrings {
  // `strings` (one or two, none empty, each a whole number of units); `unitA` and `unitB` the
  // offsets, in units, of the units tested first, within the shortest string.
  ProbedStrings(std::vector<std::string> strings, std::size_t unitA, std::size_t unitB)
      : bytes(std::move(strings)), offsetA(unitA * sizeof(Unit)), offsetB(unitB * sizeof(Unit)) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::memcpy(&probeA[i], bytes[i].data() + offsetA, sizeof(Unit));
      std::memcpy(&probeB[i], bytes[i].data() + offsetB, sizeof(Unit));
      longest = std::max(longest, bytes[i].size());
      shortest = std::min(shortest, bytes[i].size());
    }
  }
  ProbedStrings() = default;

  int Count() const { return static_cast<int>(bytes.size()); }
  // Whether string i lies wholly within [at, last) from `at`.
  bool WholeAt(int i, const char* at, const char* last) const {
    const std::string& s = bytes[static_cast<std::size_t>(i)];
    return static_cast<std::size_t>(last - at) >= s.size() &&
           std::memcmp(at, s.data(), s.size()) == 0;
  }

  std::vector<std::string> bytes;
  std::size_t offsetA = 0;  // byte offsets of the units tested first
  std::size_t offsetB = 0;
  Unit probeA[2] = {};  // each string's units there, as a load from the text gives them
  Unit probeB[2] = {};
  std::size_t longest = 0;  // in bytes
  std::size_t shortest = SIZE_MAX;
};

}  // namespace lumvex
