/*
 * Keeps a flag per keyword for lookup, and a list of those set for merging and clearing.
 */
#include "engine/scan/FoundKeywords.h"

namespace lumvex {

void FoundKeywords::Merge(const FoundKeywords& other) {
  for (const std::uint32_t keyword : other.marked_) Mark(keyword);
}

void FoundKeywords::Clear() {
  // The list says which flags to reset, so it is emptied last.
  for (const std::uint32_t keyword : marked_) found_[keyword] = false;
  marked_.clear();
}

std::vector<std::uint32_t> FoundKeywords::Missing() const {
  std::vector<std::uint32_t> missing;
  for (std::uint32_t i = 0; i < found_.size(); ++i) {
    if (!found_[i]) missing.push_back(i);
  }
  return missing;
}

}  // namespace lumvex
