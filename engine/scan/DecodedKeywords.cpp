#include "engine/scan/DecodedKeywords.h"

#include <algorithm>

namespace lumvex {

namespace {

std::vector<std::uint32_t> Every(std::size_t count) {
  std::vector<std::uint32_t> every(count);
  for (std::uint32_t k = 0; k < count; ++k) every[k] = k;
  return every;
}

}  // namespace

DecodedKeywords::DecodedKeywords(const SearchQuery& query)
    : DecodedKeywords(query, Every(query.Texts())) {}

DecodedKeywords::DecodedKeywords(const SearchQuery& query, const std::vector<std::uint32_t>& which)
    : foldCase_(query.ignoreCase) {
  for (const std::uint32_t t : which) {
    const std::u16string& keyword = query.Text(t);
    numbers_.push_back(query.KeywordOf(t));
    keywords_.push_back(foldCase_ ? SearchQuery::Folded(keyword) : keyword);
    longest_ = std::max(longest_, keyword.size());
  }
}

bool DecodedKeywords::Search(std::u16string& text, FoundKeywords* found) const {
  if (keywords_.empty()) return false;
  if (foldCase_) SearchQuery::FoldInPlace(text);
  bool any = false;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (keywords_[i].empty() || text.find(keywords_[i]) == std::u16string::npos) continue;
    any = true;
    if (found == nullptr) return true;
    found->Mark(numbers_[i]);
  }
  return any;
}

}  // namespace lumvex
