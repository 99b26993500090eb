#pragma once
// SearchQuery: what a search looks for: one keyword, or a list of them (a blacklist of names, the
// order numbers of a complaint sheet), and whether the ASCII letters A-Z and a-z match regardless
// of case (order numbers dd2024… and DD2024…; nothing else is folded). A unit matches when it
// holds any of the keywords in a reading that counts, and is written once however many it holds;
// with whole cells, only where a cell of it (a line: the whole line) is the keyword itself, as
// Excel's 单元格匹配 finds it (WholeCell).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumvex {

struct SearchQuery {
  std::vector<std::u16string> keywords;  // each trimmed and not empty, no two alike
  bool ignoreCase = false;
  // A keyword matches only a whole cell: 王伟 does not find the cell 王伟东.
  bool wholeCell = false;

  // Another text of a keyword: a keyword file whose bytes read as text two ways (a short GBK
  // list that is also valid UTF-8) gives each of its keywords in both readings. A unit holding
  // either holds the keyword; it is counted, found and named as the keyword alone.
  struct Reading {
    std::uint32_t keyword;
    std::u16string text;
    // The keyword as a quoted cell writes it (see ForScan): it finds candidates only.
    bool quotedCell = false;
  };
  std::vector<Reading> readings;

  SearchQuery() = default;
  // One keyword, already trimmed and not empty: the search of the keyword field.
  SearchQuery(std::u16string keyword);  // NOLINT(google-explicit-constructor): a keyword is one
  SearchQuery(const char16_t* keyword) : SearchQuery(std::u16string(keyword)) {}  // NOLINT

  // `text` without its code units of value 32 or less (spaces and control characters) at both
  // ends: how a typed keyword, and each keyword of a list, is taken.
  static std::u16string Trim(std::u16string_view text);
  // A-Z lowered: how keywords compare when the case of letters is ignored.
  static std::u16string Folded(std::u16string_view text);
  static void FoldInPlace(std::u16string& text);

  // Adds `keyword` trimmed, unless it is blank or there already (alike but for the case of its
  // letters when that is ignored).
  void Add(std::u16string_view keyword);
  // Adds each line of `text` (lines end at CR LF, LF or CR) as Add does: a list pasted from a
  // spreadsheet column or a text file.
  void AddLines(std::u16string_view text);

  // Gives the keywords of `text` (each line taken as AddLines takes it) the texts of the same
  // lines of `other`, the list read the other way, as readings. Nothing when the two texts do not
  // line up, or where a line reads alike both ways.
  void AddReadings(std::u16string_view text, std::u16string_view other);

  // The query the scanners search: this one, and with whole cells each text holding a quote also
  // as a quoted cell writes it, its quotes doubled (5"寸 as 5""寸), since the search for candidates
  // reads a record's bytes as they stand. Taken again, it adds nothing more.
  SearchQuery ForScan() const;
  bool QuotedCellText(std::size_t t) const {
    return t >= keywords.size() && readings[t - keywords.size()].quotedCell;
  }

  // Every text searched: the keywords (text k is keyword k), then the readings.
  std::size_t Texts() const { return keywords.size() + readings.size(); }
  const std::u16string& Text(std::size_t t) const {
    return t < keywords.size() ? keywords[t] : readings[t - keywords.size()].text;
  }
  std::uint32_t KeywordOf(std::size_t t) const {
    return t < keywords.size() ? static_cast<std::uint32_t>(t)
                               : readings[t - keywords.size()].keyword;
  }

  bool Empty() const { return keywords.empty(); }
  std::size_t Size() const { return keywords.size(); }
};

}  // namespace lumvex
