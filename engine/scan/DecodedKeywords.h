#pragma once
// DecodedKeywords: keywords looked for in a unit's decoded text (UTF-16) rather than in its
// bytes: those whose byte forms do not stand for them (see KeywordForms), and every keyword where
// units are decoded anyway. With case ignored, A-Z in the keywords and the text compare as a-z.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scan/FoundKeywords.h"
#include "engine/scan/SearchQuery.h"
#include "engine/scan/WholeCell.h"

namespace lumvex {

class DecodedKeywords {
 public:
  DecodedKeywords() = default;
  // Every text of `query` (SearchQuery::Text: its keywords and their readings).
  explicit DecodedKeywords(const SearchQuery& query);
  // The texts of `query` numbered in `which`; each one found marks its keyword.
  DecodedKeywords(const SearchQuery& query, const std::vector<std::uint32_t>& which);

  bool Empty() const { return keywords_.empty(); }
  // The longest keyword, in code units.
  std::size_t Longest() const { return longest_; }
  // Whether `text` holds one of the keywords; with `found`, every keyword it holds is marked
  // there. `text` is folded in place when case is ignored. With `cells`, a keyword counts only
  // where it is a whole cell of `text`, a unit.
  bool Search(std::u16string& text, FoundKeywords* found, const WholeCell* cells = nullptr) const;
  // Whether `text`, a cell's text already unquoted and trimmed, is one of the keywords; with
  // `found`, marked there. Folded in place as Search folds.
  bool IsKeyword(std::u16string& text, FoundKeywords* found) const;

 private:
  bool foldCase_ = false;
  std::vector<std::u16string> keywords_;  // folded when case is ignored
  std::vector<std::uint32_t> numbers_;    // the number of each one's keyword in the query
  std::vector<std::uint32_t> texts_;      // the number of each one's text in the query
  std::vector<bool> quotedCell_;          // SearchQuery::QuotedCellText
  std::size_t longest_ = 0;
};

}  // namespace lumvex
