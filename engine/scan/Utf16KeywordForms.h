#pragma once
// Utf16KeywordForms: a query's keywords as the units of UTF-16 text in one byte order, and the
// search for them at unit boundaries. A keyword is exact when a unit's text holds it exactly
// where its units hold the keyword's units (see Utf16UnitTester); other keywords are found by
// decoding units instead. With case ignored, a unit below U+0080 that is a letter compares with
// its other case; every other unit compares exactly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/find/LiteralSearcher.h"
#include "engine/find/SimdLevel.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class Utf16KeywordForms {
 public:
  // `level`: the vector level of the search, lowered to what the processor runs.
  Utf16KeywordForms(const SearchQuery& query, ByteOrder order,
                    SimdLevel level = SimdLevels::Best());
  ~Utf16KeywordForms();

  // The texts (SearchQuery::Text) found by decoding units.
  const std::vector<std::uint32_t>& Inexact() const { return inexact_; }
  bool AllExact() const { return inexact_.empty(); }
  // The longest keyword's units, in bytes (0 when none is exact).
  std::size_t LongestBytes() const { return longest_; }

  // The first unit boundary in [first, last) (first being one) where an exact keyword's units
  // lie wholly within it, or last.
  const char* Find(const char* first, const char* last) const;
  // Calls fn(keyword) for each exact keyword whose units lie at `at`.
  template <class Fn>
  void ForEachAt(const char* at, const char* last, Fn&& fn) const {
    ForEachTextAt(at, last,
                  [&](std::uint32_t keyword, std::uint32_t, std::size_t) { fn(keyword); });
  }
  // The same, calling fn(keyword, text, units): also the number of the text found
  // (SearchQuery::Text) and its length in units.
  template <class Fn>
  void ForEachTextAt(const char* at, const char* last, Fn&& fn) const {
    searcher_->ForEachAt(at, last, [&](std::uint32_t id) {
      if (!foldCase_ || OccursAt(id, at, last)) fn(numbers_[id], texts_[id], keywords_[id].size());
    });
  }

 private:
  bool OccursAt(std::uint32_t id, const char* at, const char* last) const;

  ByteOrder order_;
  bool foldCase_;
  std::vector<std::uint32_t> inexact_;
  std::vector<std::u16string> keywords_;  // the exact ones
  std::vector<std::string> bytes_;        // their units as the file stores them
  std::vector<std::uint32_t> numbers_;    // their numbers in the query
  std::vector<std::uint32_t> texts_;      // the numbers of their texts in the query
  std::size_t longest_ = 0;
  std::optional<LiteralSearcher> searcher_;  // made once the exact keywords are known
};

}  // namespace lumvex
