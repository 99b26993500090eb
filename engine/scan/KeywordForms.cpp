#include "engine/scan/KeywordForms.h"

#include <algorithm>
#include <cstring>

#include "engine/text/Utf16.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The legacy reading can never hold the keyword: a character of it has no byte form at all (not
// U+FFFD, which any undecodable byte gives).
bool LegacyNever(std::u16string_view keyword, const CodePage::Impl& legacy) {
  if (!legacy.tabled || keyword.find(Utf16::kReplacement) != std::u16string_view::npos) {
    return false;
  }
  return std::any_of(keyword.begin(), keyword.end(),
                     [&](char16_t unit) { return legacy.forms[unit] == CodePage::Impl::kNoForm; });
}

// The offsets in `form` (the legacy bytes of a text) of the trail bytes of double-byte
// characters that are letters: folding them would make another character.
std::vector<std::uint32_t> StrictOffsets(const std::string& form, const CodePage::Impl& legacy) {
  std::vector<std::uint32_t> strict;
  for (std::size_t i = 0; i < form.size();) {
    const auto b = static_cast<unsigned char>(form[i]);
    if (legacy.lead[b] && i + 1 < form.size()) {
      if (IsLetter(static_cast<unsigned char>(form[i + 1]))) {
        strict.push_back(static_cast<std::uint32_t>(i + 1));
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return strict;
}

}  // namespace

KeywordForms::KeywordForms(const SearchQuery& query, const CodePage::Impl& legacy, SimdLevel level)
    : keywords_(query.keywords.size()), foldCase_(query.ignoreCase) {
  std::vector<std::string> literals;
  for (std::uint32_t t = 0; t < query.Texts(); ++t) {
    const std::u16string& keyword = query.Text(t);
    const std::uint32_t k = query.KeywordOf(t);
    utf8_.push_back(Utf8::Encode(keyword));
    legacy_.push_back(legacy.UniqueBytes(keyword));
    const bool never = !legacy_[t] && LegacyNever(keyword, legacy);
    if (!utf8_[t] || (!legacy_[t] && !never) || keyword.empty()) {
      inexact_.push_back(t);
      continue;
    }
    // An ASCII keyword's two forms are the same bytes: searched once, a hit stands for both.
    const bool same = legacy_[t] && *legacy_[t] == *utf8_[t];
    if (legacy_[t]) {
      literalForms_.push_back(static_cast<std::uint32_t>(forms_.size()));
      forms_.push_back({k, Kind::kLegacy, t});
      strict_.push_back(foldCase_ ? StrictOffsets(*legacy_[t], legacy)
                                  : std::vector<std::uint32_t>());
      if (!same) literals.push_back(*legacy_[t]);
    }
    if (!same) literalForms_.push_back(static_cast<std::uint32_t>(forms_.size()));
    forms_.push_back({k, Kind::kUtf8, t});
    strict_.emplace_back();
    literals.push_back(*utf8_[t]);
  }
  literalForms_.push_back(static_cast<std::uint32_t>(forms_.size()));
  for (const std::string& literal : literals) longest_ = std::max(longest_, literal.size());
  // One keyword in one text is searched by its own two-probe loop; readings added for a list's
  // keywords make it many.
  searcher_.emplace(
      literals,
      LiteralSearcher::Shape{
          .oneKeyword = query.Texts() == 1, .foldCase = foldCase_, .utf16 = std::nullopt},
      level);
}

KeywordForms::~KeywordForms() = default;

const char* KeywordForms::Find(const char* first, const char* last, SearchCursor* cursor) const {
  return searcher_->Find(first, last, cursor);
}

bool KeywordForms::StrictBytesMatch(std::uint32_t id, const char* at) const {
  const std::string& bytes = Bytes(forms_[id]);
  return std::all_of(strict_[id].begin(), strict_[id].end(),
                     [&](std::uint32_t offset) { return at[offset] == bytes[offset]; });
}

}  // namespace lumvex
