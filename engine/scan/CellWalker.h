#pragma once
// CellWalker: the cells of one unit as a whole-cell search reads them, fed in pieces. In a record
// a cell ends at the delimiter outside a quoted field; a field is quoted when its first unit is
// '"' (as RecordWalker has it), its text is what lies between its quotes with '""' read as '"',
// and what follows the closing quote up to the delimiter is text too. A line is one cell, quotes
// and all. A cell's text is trimmed of spaces, tabs (but the delimiting tab) and NUL (which the
// scanner writes as a space) at both ends. Only the text of a cell of at most `longest` units is
// kept, so a long unit costs no more memory than its longest keyword.
//
// A quote that never closes opens no field, nor does any quote after it up to the record's end
// (which is then the first line break after it): whether a field closes is known only when its
// close comes, so while a field is open the walk goes on a second time as if its quote were text.
// The cells of that walk are tentative, and are kept when the record ends with the field open,
// dropped when the field closes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lumvex {

template <class Unit>
class CellWalker {
 public:
  enum class Kind : unsigned char {
    kCell,       // a cell
    kTentative,  // a cell if the field walked over never closes
    kKeep,       // it never closed: the tentative cells since it opened are the record's
    kDrop,       // it closed: they are not
  };
  struct Cell {
    Kind kind = Kind::kCell;
    std::size_t begin = 0;  // the cell's first unit, counted in the units fed since Start
    std::size_t end = 0;    // just past its last unit (its delimiter, or the unit's end)
    bool quoted = false;
    bool tooLong = false;  // its text is longer than `longest`, and not kept
    std::basic_string_view<Unit> text;
  };
  // Called for each cell as it ends (and for kKeep and kDrop); returning false stops the walk.
  using Visit = std::function<bool(const Cell&)>;

  // `delimiter` 0: lines.
  explicit CellWalker(Unit delimiter, std::size_t longest = static_cast<std::size_t>(-1));

  // A unit begins.
  void Start();
  // Walks `units`; `last` when the unit ends with them. False once a visit said stop.
  bool Feed(std::basic_string_view<Unit> units, bool last, const Visit& visit);

  // A unit the walk trims at a cell's ends.
  static bool Trimmed(Unit unit, Unit delimiter) {
    return (unit == Unit(' ') || unit == Unit('\t') || unit == Unit(0)) && unit != delimiter;
  }

 private:
  enum class State : unsigned char { kStart, kPlain, kQuoted, kQuote, kAfter };
  // One walk of the record: the cell it is in.
  struct Track {
    State state = State::kStart;
    bool plain = false;  // quotes are text
    Cell cell;
    std::basic_string<Unit> text;
    std::basic_string<Unit> gap;  // trimmed units after the text, kept while another may follow
    bool gapTooLong = false;
    void Next(std::size_t begin);
  };
  void Add(Track& track, Unit unit) const;
  bool End(Track& track, Kind kind, const Visit& visit) const;
  // Takes the unit at position_ into `track`; false once a visit said stop.
  bool Step(Track& track, Unit unit, Kind kind, const Visit& visit) const;
  bool Mark(Kind kind, const Visit& visit) const;

  Unit delimiter_;
  std::size_t longest_;
  std::size_t position_ = 0;
  Track main_;
  Track shadow_;  // the walk as if the open field's quote were text
  bool shadowing_ = false;
};

extern template class CellWalker<char>;
extern template class CellWalker<char16_t>;

}  // namespace lumvex
