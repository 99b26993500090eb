#pragma once
// WholeCell: the confirmation of a whole-cell search (SearchQuery::wholeCell). The search for a
// keyword's bytes or text still finds the candidates; a place it found counts only when it is
// the whole text of the cell it lies in (see CellWalker for how cells are cut, unquoted and
// trimmed): 王伟 in the cell 王伟东 is no match, nor is a keyword that spans two cells.
//
// In a record holding no quote up to the place, the place's cell is the stretch between the
// delimiters around it, checked where it lies; otherwise the record's cells are walked from its
// start. A text of the query that is its keyword as a quoted cell writes it (quotes doubled, see
// SearchQuery::ForScan) stands for the keyword only inside a quoted cell.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scan/SearchQuery.h"

namespace lumvex {

class WholeCell {
 public:
  explicit WholeCell(const SearchQuery& query);

  // The units of the file now scanned are records with this delimiter; 0: lines.
  void Use(char16_t delimiter) { delimiter_ = delimiter; }
  char16_t Delimiter() const { return delimiter_; }

  // Whether [at, at + length) of `unit` (8-bit text, or UTF-16 text) is the whole text of its
  // cell, found as the query's text number `text`.
  bool Holds(std::string_view unit, std::size_t at, std::size_t length, std::uint32_t text) const;
  bool Holds(std::u16string_view unit, std::size_t at, std::size_t length,
             std::uint32_t text) const;

 private:
  std::vector<bool> quoted_;  // by text: the keyword as a quoted cell writes it
  char16_t delimiter_ = 0;
};

}  // namespace lumvex
