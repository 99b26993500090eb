#pragma once
// CellWalker: the cells of one unit as a whole-cell search reads them, fed in pieces. In a record
// a cell ends at the delimiter outside a quoted field; a field is quoted when its first unit is
// '"' (as RecordWalker has it), its text is what lies between its quotes with '""' read as '"',
// and what follows the closing quote up to the delimiter is text too. A line is one cell, quotes
// and all. A cell's text is trimmed of spaces, tabs (but the delimiting tab) and NUL (which the
// scanner writes as a space) at both ends. Only the text of a cell of at most `longest` units is
// kept, so a long unit costs no more memory than its longest keyword.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lumvex {

template <class Unit>
class CellWalker {
 public:
  struct Cell {
    std::size_t begin = 0;  // the cell's first unit, counted in the units fed since Start
    std::size_t end = 0;    // just past its last unit (its delimiter, or the unit's end)
    bool quoted = false;
    bool unclosed = false;  // its quote did not close before the unit's end
    bool tooLong = false;   // its text is longer than `longest`, and not kept
    std::basic_string_view<Unit> text;
  };
  // Called for each cell as it ends; returning false stops the walk.
  using Visit = std::function<bool(const Cell&)>;

  // `delimiter` 0: lines.
  explicit CellWalker(Unit delimiter, std::size_t longest = static_cast<std::size_t>(-1));

  // A unit begins; `offset` is the position its first unit fed is given. With `plain`, every quote
  // is an ordinary unit: past a quote that never closes no field opens up to the record's end (the
  // walk from such a quote is made again so).
  void Start(std::size_t offset = 0, bool plain = false);
  // Walks `units`; `last` when the unit ends with them. False once a visit said stop.
  bool Feed(std::basic_string_view<Unit> units, bool last, const Visit& visit);

  // A unit the walk trims at a cell's ends.
  static bool Trimmed(Unit unit, Unit delimiter) {
    return (unit == Unit(' ') || unit == Unit('\t') || unit == Unit(0)) && unit != delimiter;
  }

 private:
  enum class State : unsigned char { kStart, kPlain, kQuoted, kQuote, kAfter };
  // The next cell begins at `offset`.
  void Next(std::size_t offset);
  void Add(Unit unit);
  bool End(const Visit& visit);

  Unit delimiter_;
  std::size_t longest_;
  State state_ = State::kStart;
  bool plain_ = false;
  std::size_t position_ = 0;
  Cell cell_;
  std::basic_string<Unit> text_;
  std::basic_string<Unit> gap_;  // trimmed units after the text, kept while another may follow
  bool gapTooLong_ = false;
};

extern template class CellWalker<char>;
extern template class CellWalker<char16_t>;

}  // namespace lumvex
