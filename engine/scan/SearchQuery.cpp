/*
 * Builds the list of texts a search looks for and keeps it free of blanks and repeats. Add and
 * AddLines trim each keyword and compare it by a key, folded when ignoreCase is set; AddReadings
 * then ties further texts to keywords already in the list, and ForScan derives the copy to be
 * scanned. Since the keys depend on ignoreCase, set it before adding anything. Readings refer to
 * keywords by index, so the order of keywords must not change once readings exist.
 */
#include "engine/scan/SearchQuery.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace lumvex {

SearchQuery::SearchQuery(std::u16string keyword) { keywords.push_back(std::move(keyword)); }

std::u16string SearchQuery::Trim(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  // Blank text leaves begin equal to end and gives an empty string; inner spaces stay, so " a b "
  // is cut from 1 to 4 as "a b".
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

namespace {

// The lines of `text` as AddLines cuts them, blank ones included.
std::vector<std::u16string_view> Lines(std::u16string_view text) {
  // CR LF counts as two ends, so "a\r\nb" gives "a", "" and "b", while a break at the very end
  // adds no blank line after it.
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of(u"\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

void SearchQuery::AddReadings(std::u16string_view text, std::u16string_view other) {
  if (other.empty()) return;
  const std::vector<std::u16string_view> lines = Lines(text);
  const std::vector<std::u16string_view> others = Lines(other);
  // Lines are paired by index alone, so with unequal counts a reading could land on the wrong
  // keyword.
  if (lines.size() != others.size()) return;
  const auto key = [&](std::u16string_view keyword) {
    return ignoreCase ? Folded(keyword) : std::u16string(keyword);
  };
  std::unordered_map<std::u16string, std::uint32_t> number;
  for (std::uint32_t k = 0; k < keywords.size(); ++k) number.emplace(key(keywords[k]), k);
  std::set<std::pair<std::uint32_t, std::u16string>> given;
  // Starting from the readings already held makes a second call with the same texts add nothing.
  for (const Reading& reading : readings) given.emplace(reading.keyword, key(reading.text));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto found = number.find(key(Trim(lines[i])));
    std::u16string reading = Trim(others[i]);
    if (found == number.end() || reading.empty() || key(reading) == found->first) continue;
    // The pair is the key: one keyword may gather several readings, and two keywords may share the
    // same text.
    if (!given.emplace(found->second, key(reading)).second) continue;
    readings.push_back({found->second, std::move(reading), false});
  }
}

SearchQuery SearchQuery::ForScan() const {
  SearchQuery scanned = *this;
  const auto quotedCell = [](const Reading& reading) { return reading.quotedCell; };
  if (!wholeCell || std::any_of(readings.begin(), readings.end(), quotedCell)) return scanned;
  // The loop runs over this query while the copy grows, so added texts are not doubled again and
  // the reference to the text stays valid.
  for (std::size_t t = 0; t < Texts(); ++t) {
    const std::u16string& text = Text(t);
    if (text.find(u'"') == std::u16string::npos) continue;
    std::u16string doubled;
    for (const char16_t unit : text) {
      doubled.push_back(unit);
      if (unit == u'"') doubled.push_back(u'"');
    }
    // KeywordOf leads a doubled reading back to its keyword, so a match still counts for that
    // keyword.
    scanned.readings.push_back({KeywordOf(t), std::move(doubled), true});
  }
  return scanned;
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
    // Blank lines, among them the one between CR and LF, are dropped before they reach the set.
    if (!trimmed.empty() && seen.insert(key(trimmed)).second) {
      keywords.push_back(std::move(trimmed));
    }
    if (end == std::u16string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace lumvex
