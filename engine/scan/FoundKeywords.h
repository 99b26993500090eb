#pragma once
// FoundKeywords: which keywords of a query the units written so far hold, so that a run can say
// which keywords of a list found nothing. For a blacklist check "not found" must be as
// trustworthy as "found": a keyword counts as found only when a unit that was written holds it
// in a reading that counts.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumvex {

class FoundKeywords {
 public:
  explicit FoundKeywords(std::size_t keywords = 0) : found_(keywords, false) {}

  void Mark(std::uint32_t keyword) {
    if (found_[keyword]) return;
    found_[keyword] = true;
    marked_.push_back(keyword);
  }
  void Merge(const FoundKeywords& other);
  void Clear();

  bool Has(std::uint32_t keyword) const { return found_[keyword]; }
  bool All() const { return marked_.size() == found_.size(); }
  std::size_t Count() const { return marked_.size(); }
  std::size_t Size() const { return found_.size(); }
  // The keywords not found, in the query's order.
  std::vector<std::uint32_t> Missing() const;
  // The keywords found, in the order they were marked.
  const std::vector<std::uint32_t>& Marked() const { return marked_; }

 private:
  std::vector<bool> found_;
  // Kept so that clearing a few marks of a long list does not go through the whole list.
  std::vector<std::uint32_t> marked_;
};

}  // namespace lumvex
