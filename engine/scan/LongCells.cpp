/*
 * Cuts a unit's text into cells piece by piece and keeps two tallies, one settled and one
 * tentative. Start must run before the first Feed, since it creates the walker. A keep event folds
 * the tentative tally into the settled one; a drop event empties it.
 */
#include "engine/scan/LongCells.h"

namespace lumvex {

LongCells::LongCells(const DecodedKeywords& keywords, std::size_t count)
    : keywords_(keywords), tentative_(count) {}

void LongCells::Start(char16_t delimiter) {
  walker_.emplace(delimiter, keywords_.Longest());
  walker_->Start();
  any_ = tentativeAny_ = false;
  tentative_.Clear();
}

bool LongCells::Feed(std::u16string& text, bool last, FoundKeywords* found) {
  using Kind = CellWalker<char16_t>::Kind;
  walker_->Feed(text, last, [&](const CellWalker<char16_t>::Cell& cell) {
    switch (cell.kind) {
      case Kind::kCell:
      case Kind::kTentative: {
        // A cell longer than the longest keyword, the limit given to the walker, can equal none.
        if (cell.tooLong) return true;
        const bool tentative = cell.kind == Kind::kTentative;
        cell_.assign(cell.text);
        FoundKeywords* marks = found == nullptr ? nullptr : tentative ? &tentative_ : found;
        if (keywords_.IsKeyword(cell_, marks)) (tentative ? tentativeAny_ : any_) = true;
        break;
      }
      case Kind::kKeep:
        any_ = any_ || tentativeAny_;
        if (found != nullptr) found->Merge(tentative_);
        [[fallthrough]];
      case Kind::kDrop:
        tentativeAny_ = false;
        tentative_.Clear();
        break;
    }
    // Without keywords to collect, the first cell that is one decides.
    return found != nullptr || !any_;
  });
  text.clear();
  // Hits from earlier pieces still count, until Start resets them.
  return any_;
}

}  // namespace lumvex
