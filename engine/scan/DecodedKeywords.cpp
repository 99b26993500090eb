/*
 * Looks for a list of keywords in decoded text, either anywhere in a unit (Search) or as the whole
 * of one cell (IsKeyword). The constructor fills parallel vectors, one entry per text, so an index
 * found in keywords_ gives the number to mark. Both searches fold the caller's text the way the
 * constructor folded the keywords, and stop at the first match when there is nothing to mark.
 */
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
    texts_.push_back(t);
    quotedCell_.push_back(query.QuotedCellText(t));
    keywords_.push_back(foldCase_ ? SearchQuery::Folded(keyword) : keyword);
    longest_ = std::max(longest_, keyword.size());
  }
}

bool DecodedKeywords::Search(std::u16string& text, FoundKeywords* found,
                             const WholeCell* cells) const {
  if (keywords_.empty()) return false;
  if (foldCase_) SearchQuery::FoldInPlace(text);
  // Where it occurs at all, and with whole cells somewhere it is a cell.
  const auto holds = [&](std::size_t i) {
    const std::u16string& keyword = keywords_[i];
    std::size_t at = keyword.empty() ? std::u16string::npos : text.find(keyword);
    if (cells == nullptr) return at != std::u16string::npos;
    // Steps by one unit, not by the keyword's length, so overlapping places are tried: "aa" in
    // "aaa" at 0 and at 1.
    for (; at != std::u16string::npos; at = text.find(keyword, at + 1)) {
      if (cells->Holds(text, at, keyword.size(), texts_[i])) return true;
    }
    return false;
  };
  bool any = false;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (!holds(i)) continue;
    any = true;
    if (found == nullptr) return true;
    // Several texts can carry the same keyword number; Mark ignores the repeats.
    found->Mark(numbers_[i]);
  }
  return any;
}

bool DecodedKeywords::IsKeyword(std::u16string& text, FoundKeywords* found) const {
  if (foldCase_) SearchQuery::FoldInPlace(text);
  bool any = false;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    // A text flagged in quotedCell_ is passed over here even when it equals the cell's text.
    if (quotedCell_[i] || keywords_[i] != text) continue;
    any = true;
    if (found == nullptr) return true;
    found->Mark(numbers_[i]);
  }
  return any;
}

}  // namespace lumvex
