#include "engine/scan/WholeCell.h"

#include <string>

#include "engine/scan/CellWalker.h"

namespace lumvex {

namespace {

template <class Unit>
using View = std::basic_string_view<Unit>;

// `found` with each '""' read as '"'.
template <class Unit>
std::basic_string<Unit> Unquoted(View<Unit> found) {
  std::basic_string<Unit> text;
  for (std::size_t i = 0; i < found.size(); ++i) {
    text.push_back(found[i]);
    if (found[i] == Unit('"') && i + 1 < found.size() && found[i + 1] == Unit('"')) ++i;
  }
  return text;
}

// A cell with no quoted field before the place: its ends are the delimiters around the place.
template <class Unit>
bool HoldsPlain(View<Unit> unit, std::size_t at, std::size_t length, Unit delimiter) {
  const View<Unit> found = unit.substr(at, length);
  if (delimiter != Unit(0) && found.find(delimiter) != View<Unit>::npos) return false;
  std::size_t begin = at;
  while (begin > 0 && CellWalker<Unit>::Trimmed(unit[begin - 1], delimiter)) --begin;
  if (begin > 0 && (delimiter == Unit(0) || unit[begin - 1] != delimiter)) return false;
  std::size_t end = at + length;
  while (end < unit.size() && CellWalker<Unit>::Trimmed(unit[end], delimiter)) ++end;
  return end == unit.size() || (delimiter != Unit(0) && unit[end] == delimiter);
}

// The cell the place lies in, found by walking the record from its start.
template <class Unit>
bool HoldsWalked(View<Unit> unit, std::size_t at, std::size_t length, Unit delimiter,
                 bool quotedForm) {
  using Walker = CellWalker<Unit>;
  const std::basic_string<Unit> wanted = quotedForm
                                             ? Unquoted(unit.substr(at, length))
                                             : std::basic_string<Unit>(unit.substr(at, length));
  const auto holds = [&](const typename Walker::Cell& cell) {
    return !cell.tooLong && cell.begin <= at && at + length <= cell.end && cell.text == wanted;
  };
  // Whether a cell is the first to reach past the place.
  const auto reaches = [&](const typename Walker::Cell& cell) {
    return cell.end > at || (cell.end == at && length == 0);
  };
  bool result = false;
  bool tentative = false;  // the place's tentative cell holds it
  bool tentativeSeen = false;
  Walker walker(delimiter);
  walker.Start();
  walker.Feed(unit, true, [&](const typename Walker::Cell& cell) {
    switch (cell.kind) {
      case Walker::Kind::kCell:
        if (!reaches(cell)) return true;
        result = holds(cell);
        return false;
      case Walker::Kind::kTentative:
        if (!tentativeSeen && reaches(cell)) {
          tentativeSeen = true;
          tentative = holds(cell);
        }
        return true;
      case Walker::Kind::kKeep:
        result = tentativeSeen && tentative;
        return false;
      case Walker::Kind::kDrop:
        tentativeSeen = false;
        return true;
    }
    return true;
  });
  return result;
}

template <class Unit>
bool HoldsIn(View<Unit> unit, std::size_t at, std::size_t length, Unit delimiter, bool quotedForm) {
  const bool lines = delimiter == Unit(0);
  // Where no quote comes before the place (nor begins it), no quoted field does either.
  if (lines || unit.substr(0, at + 1).find(Unit('"')) == View<Unit>::npos) {
    return !quotedForm && HoldsPlain(unit, at, length, delimiter);
  }
  return HoldsWalked(unit, at, length, delimiter, quotedForm);
}

}  // namespace

WholeCell::WholeCell(const SearchQuery& query) {
  quoted_.resize(query.Texts());
  for (std::size_t t = 0; t < query.Texts(); ++t) quoted_[t] = query.QuotedCellText(t);
}

bool WholeCell::Holds(std::string_view unit, std::size_t at, std::size_t length,
                      std::uint32_t text) const {
  return HoldsIn(unit, at, length, static_cast<char>(delimiter_), quoted_[text]);
}

bool WholeCell::Holds(std::u16string_view unit, std::size_t at, std::size_t length,
                      std::uint32_t text) const {
  return HoldsIn(unit, at, length, delimiter_, quoted_[text]);
}

}  // namespace lumvex
