#include "engine/scan/CellWalker.h"

namespace lumvex {

template <class Unit>
CellWalker<Unit>::CellWalker(Unit delimiter, std::size_t longest)
    : delimiter_(delimiter), longest_(longest) {}

template <class Unit>
void CellWalker<Unit>::Start(std::size_t offset, bool plain) {
  plain_ = plain;
  Next(offset);
}

template <class Unit>
void CellWalker<Unit>::Next(std::size_t offset) {
  position_ = offset;
  cell_ = Cell{};
  cell_.begin = offset;
  text_.clear();
  gap_.clear();
  gapTooLong_ = false;
  state_ = plain_ ? State::kPlain : State::kStart;
}

template <class Unit>
void CellWalker<Unit>::Add(Unit unit) {
  if (Trimmed(unit, delimiter_)) {
    if (text_.empty()) return;  // leading
    if (gap_.size() < longest_) {
      gap_.push_back(unit);
    } else {
      gapTooLong_ = true;
    }
    return;
  }
  if (cell_.tooLong) return;
  if (gapTooLong_ || text_.size() + gap_.size() >= longest_) {
    cell_.tooLong = true;
    return;
  }
  text_ += gap_;
  gap_.clear();
  text_.push_back(unit);
}

template <class Unit>
bool CellWalker<Unit>::End(const Visit& visit) {
  cell_.end = position_;
  if (!cell_.tooLong) cell_.text = text_;
  const bool goOn = visit(cell_);
  Next(position_ + 1);
  return goOn;
}

template <class Unit>
bool CellWalker<Unit>::Feed(std::basic_string_view<Unit> units, bool last, const Visit& visit) {
  constexpr Unit kQuote = Unit('"');
  const bool lines = delimiter_ == Unit(0);
  for (const Unit unit : units) {
    if (lines) {
      Add(unit);
      ++position_;
      continue;
    }
    switch (state_) {
      case State::kStart:
        if (unit == kQuote) {
          state_ = State::kQuoted;
          cell_.quoted = true;
          break;
        }
        state_ = State::kPlain;
        [[fallthrough]];
      case State::kPlain:
      case State::kAfter:
        if (unit == delimiter_) {
          if (!End(visit)) return false;
          continue;  // End placed the next cell past the delimiter
        }
        Add(unit);
        break;
      case State::kQuoted:
        if (unit == kQuote) {
          state_ = State::kQuote;
        } else {
          Add(unit);
        }
        break;
      case State::kQuote:
        if (unit == kQuote) {  // '""' inside the field
          Add(kQuote);
          state_ = State::kQuoted;
          break;
        }
        state_ = State::kAfter;
        if (unit == delimiter_) {
          if (!End(visit)) return false;
          continue;
        }
        Add(unit);
        break;
    }
    ++position_;
  }
  if (!last) return true;
  cell_.unclosed = state_ == State::kQuoted;
  return End(visit);
}

template class CellWalker<char>;
template class CellWalker<char16_t>;

}  // namespace lumvex
