#include "engine/scan/SearchQuery.h"

#include <algorithm>
#include <unordered_set>

namespace lumvex {

SearchQuery::SearchQuery(std::u16string keyword) { keywords.push_back(std::move(keyword)); }

std::u16string SearchQuery::Trim(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  return std::u16string(text.substr(begin, end - begin));
}

void SearchQuery::FoldInPlace(std::u16string& text) {
  for (char16_t& unit : text) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
}

std::u16string SearchQuery::Folded(std::u16string_view text) {
  std::u16string folded(text);
  FoldInPlace(folded);
  return folded;
}

void SearchQuery::Add(std::u16string_view keyword) {
  std::u16string trimmed = Trim(keyword);
  if (trimmed.empty()) return;
  const std::u16string key = ignoreCase ? Folded(trimmed) : std::u16string();
  const auto alike = [&](const std::u16string& other) {
    return ignoreCase ? Folded(other) == key : other == trimmed;
  };
  if (std::any_of(keywords.begin(), keywords.end(), alike)) return;
  keywords.push_back(std::move(trimmed));
}

void SearchQuery::AddLines(std::u16string_view text) {
  // A list of ten thousand keywords is checked for repeats through a set, not pair by pair.
  const auto key = [&](const std::u16string& keyword) {
    return ignoreCase ? Folded(keyword) : keyword;
  };
  std::unordered_set<std::u16string> seen;
  for (const std::u16string& keyword : keywords) seen.insert(key(keyword));
  while (!text.empty()) {
    // One search for either line end: looking for CR and LF apart scans the whole rest of a list
    // without CRs for each line.
    const std::size_t end = text.find_first_of(u"\r\n");
    std::u16string trimmed = Trim(text.substr(0, end));
    if (!trimmed.empty() && seen.insert(key(trimmed)).second) {
      keywords.push_back(std::move(trimmed));
    }
    if (end == std::u16string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace lumvex
