#include "engine/scan/Utf16KeywordForms.h"

#include <algorithm>
#include <cstring>

namespace lumvex {

namespace {

// Whether a unit's text holds the keyword exactly where its units hold the keyword's units: true
// unless the keyword holds a unit that reading the text can make out of another (a space from
// U+0000, U+FFFD from an unpaired surrogate), one that never reaches a unit's text (U+0000, a
// line end) or an unpaired surrogate of its own.
bool UnitsAreExact(std::u16string_view keyword) {
  if (keyword.empty()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char16_t unit = keyword[i];
    if (unit == 0 || unit == u'\n' || unit == u'\r' || unit == u' ' ||
        unit == Utf16::kReplacement) {
      return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate not after a high one
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == keyword.size() || keyword[i + 1] < 0xDC00 || keyword[i + 1] > 0xDFFF) {
        return false;
      }
      ++i;
    }
  }
  return true;
}

char16_t Lower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

}  // namespace

Utf16KeywordForms::Utf16KeywordForms(const SearchQuery& query, ByteOrder order, SimdLevel level)
    : order_(order), foldCase_(query.ignoreCase) {
  for (std::uint32_t t = 0; t < query.Texts(); ++t) {
    const std::u16string& keyword = query.Text(t);
    if (!UnitsAreExact(keyword)) {
      inexact_.push_back(t);
      continue;
    }
    keywords_.push_back(foldCase_ ? SearchQuery::Folded(keyword) : keyword);
    bytes_.push_back(Utf16::Encode(keywords_.back(), order));
    numbers_.push_back(query.KeywordOf(t));
    texts_.push_back(t);
    longest_ = std::max(longest_, bytes_.back().size());
  }
  searcher_.emplace(bytes_,
                    LiteralSearcher::Shape{
                        .oneKeyword = keywords_.size() == 1, .foldCase = foldCase_, .utf16 = order},
                    level);
}

Utf16KeywordForms::~Utf16KeywordForms() = default;

const char* Utf16KeywordForms::Find(const char* first, const char* last) const {
  if (!foldCase_) return searcher_->Find(first, last);
  // With case ignored, only a hit whose letters are units of their own (not the bytes of other
  // units) is a keyword.
  for (const char* from = first; from < last;) {
    const char* hit = searcher_->Find(from, last);
    if (hit == last) return last;
    bool found = false;
    ForEachAt(hit, last, [&](std::uint32_t) { found = true; });
    if (found) return hit;
    from = hit + 2;
  }
  return last;
}

bool Utf16KeywordForms::OccursAt(std::uint32_t id, const char* at, const char* last) const {
  const std::string& bytes = bytes_[id];
  if (static_cast<std::size_t>(last - at) < bytes.size()) return false;
  if (!foldCase_) return std::memcmp(at, bytes.data(), bytes.size()) == 0;
  const std::u16string& units = keywords_[id];
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (Lower(Utf16::UnitAt(at + 2 * i, order_)) != units[i]) return false;
  }
  return true;
}

}  // namespace lumvex
