/*
 * Keeps count_ equal to the number of set flags, so that an empty set is recognised without a
 * scan.
 */
#include "engine/scan/FoundKeywords.h"

namespace lumvex {

void FoundKeywords::Merge(const FoundKeywords& other) {
  if (other.count_ == 0) return;
  for (std::uint32_t i = 0; i < other.found_.size(); ++i) {
    // Mark counts a keyword found on both sides once.
    if (other.found_[i]) Mark(i);
  }
}

void FoundKeywords::Clear() {
  if (count_ == 0) return;
  found_.assign(found_.size(), false);
  count_ = 0;
}

std::vector<std::uint32_t> FoundKeywords::Missing() const {
  std::vector<std::uint32_t> missing;
  for (std::uint32_t i = 0; i < found_.size(); ++i) {
    if (!found_[i]) missing.push_back(i);
  }
  return missing;
}

}  // namespace lumvex
