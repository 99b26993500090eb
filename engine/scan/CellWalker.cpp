/*
 * Runs a small state machine over the units of a line or record and hands each finished cell to a
 * visitor. Feed drives one or two tracks through Step, Add gathers a track's trimmed text, and End
 * reports the cell and resets the track. State lives in the tracks between calls, so a piece may
 * break anywhere, even between two quotes. Start must come before the next unit, also after a
 * visit stopped the walk.
 */
#include "engine/scan/CellWalker.h"

namespace lumvex {

template <class Unit>
CellWalker<Unit>::CellWalker(Unit delimiter, std::size_t longest)
    : delimiter_(delimiter), longest_(longest) {}

template <class Unit>
void CellWalker<Unit>::Track::Next(std::size_t begin) {
  state = plain ? State::kPlain : State::kStart;
  cell = Cell{};
  cell.begin = begin;
  text.clear();
  gap.clear();
  gapTooLong = false;
}

template <class Unit>
void CellWalker<Unit>::Start() {
  position_ = 0;
  main_.plain = false;
  main_.Next(0);
  shadowing_ = false;
}

template <class Unit>
void CellWalker<Unit>::Add(Track& track, Unit unit) const {
  if (Trimmed(unit, delimiter_)) {
    if (track.text.empty()) return;  // leading
    if (track.gap.size() < longest_) {
      track.gap.push_back(unit);
    } else {
      track.gapTooLong = true;
    }
    return;
  }
  if (track.cell.tooLong) return;
  // The 1 being added is why this is >=: with longest_ 5, "ab", two spaces and "c" make 5 and fit;
  // a third space makes 5 >= 5 and the cell too long.
  if (track.gapTooLong || track.text.size() + track.gap.size() >= longest_) {
    track.cell.tooLong = true;
    return;
  }
  track.text += track.gap;
  track.gap.clear();
  track.text.push_back(unit);
}

template <class Unit>
bool CellWalker<Unit>::End(Track& track, Kind kind, const Visit& visit) const {
  track.cell.kind = kind;
  track.cell.end = position_;
  // The view points into track.text, which Next clears below, so a visitor must copy what it
  // keeps.
  if (!track.cell.tooLong) track.cell.text = track.text;
  const bool goOn = visit(track.cell);
  track.Next(position_ + 1);
  return goOn;
}

template <class Unit>
bool CellWalker<Unit>::Mark(Kind kind, const Visit& visit) const {
  Cell mark;
  mark.kind = kind;
  mark.begin = mark.end = position_;
  return visit(mark);
}

template <class Unit>
bool CellWalker<Unit>::Step(Track& track, Unit unit, Kind kind, const Visit& visit) const {
  constexpr Unit kQuote = Unit('"');
  switch (track.state) {
    case State::kStart:
      if (unit == kQuote && !track.plain) {
        track.state = State::kQuoted;
        track.cell.quoted = true;
        return true;
      }
      track.state = State::kPlain;
      [[fallthrough]];
    case State::kPlain:
    case State::kAfter:
      if (unit == delimiter_) return End(track, kind, visit);
      Add(track, unit);
      return true;
    case State::kQuoted:
      if (unit == kQuote) {
        track.state = State::kQuote;
      } else {
        Add(track, unit);
      }
      return true;
    case State::kQuote:
      if (unit == kQuote) {  // '""' inside the field
        Add(track, kQuote);
        track.state = State::kQuoted;
        return true;
      }
      // Set before End, whose reset to the next cell's start state must win.
      track.state = State::kAfter;
      if (unit == delimiter_) return End(track, kind, visit);
      Add(track, unit);
      return true;
  }
  return true;
}

template <class Unit>
bool CellWalker<Unit>::Feed(std::basic_string_view<Unit> units, bool last, const Visit& visit) {
  // Step is bypassed for lines, since with delimiter 0 it would end the cell at a NUL.
  const bool lines = delimiter_ == Unit(0);
  for (const Unit unit : units) {
    if (lines) {
      Add(main_, unit);
      ++position_;
      continue;
    }
    const State before = main_.state;
    if (!Step(main_, unit, Kind::kCell, visit)) return false;
    if (shadowing_) {
      // For "a,b",c the second walk reports "a as tentative; the comma after the closing quote
      // makes End report a,b first and then this drop. A drop therefore concerns tentative cells
      // only, not the kCell just before it.
      if (before == State::kQuote && main_.state != State::kQuoted) {
        shadowing_ = false;  // the field closed
        if (!Mark(Kind::kDrop, visit)) return false;
      } else if (!Step(shadow_, unit, Kind::kTentative, visit)) {
        return false;
      }
    } else if (main_.state == State::kQuoted && before == State::kStart) {
      // A field opens: the walk goes on a second time with its quote as text.
      shadowing_ = true;
      shadow_.plain = true;
      shadow_.Next(main_.cell.begin);
      Step(shadow_, unit, Kind::kTentative, visit);
    }
    ++position_;
  }
  if (!last) return true;
  if (shadowing_) {
    shadowing_ = false;
    if (main_.state == State::kQuoted) {
      // The field never closed: the walk with its quote as text is the record's.
      return End(shadow_, Kind::kTentative, visit) && Mark(Kind::kKeep, visit);
    }
    if (!Mark(Kind::kDrop, visit)) return false;  // it closed with the unit's last unit
  }
  // Reached for an empty last cell too: a record ending in its delimiter yields one more cell with
  // no text.
  return End(main_, Kind::kCell, visit);
}

template class CellWalker<char>;
template class CellWalker<char16_t>;

}  // namespace lumvex
