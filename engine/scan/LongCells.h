#pragma once
// LongCells: the whole-cell test of a unit too long for the read buffer, whose decoded text comes
// piece by piece: the text is cut into cells as it comes (CellWalker), and the unit holds a
// keyword when a cell's text is one. Tentative cells (past a quote that may never close) count
// only once the walk keeps them.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/scan/CellWalker.h"
#include "engine/scan/DecodedKeywords.h"
#include "engine/scan/FoundKeywords.h"

namespace lumvex {

class LongCells {
 public:
  // `keywords`: every text of the query; `count`: its keywords, in number.
  LongCells(const DecodedKeywords& keywords, std::size_t count);

  // A unit begins, of records with `delimiter` (0: lines).
  void Start(char16_t delimiter);
  // Walks `text`, the unit's next decoded text, and clears it; `last` when the unit ends with it.
  // True once a cell of the unit is a keyword; with `found`, every keyword that is one is marked.
  bool Feed(std::u16string& text, bool last, FoundKeywords* found);

 private:
  const DecodedKeywords& keywords_;
  std::optional<CellWalker<char16_t>> walker_;
  bool any_ = false;
  bool tentativeAny_ = false;
  FoundKeywords tentative_;
  std::u16string cell_;  // a cell's text, folded for the lookup
};

}  // namespace lumvex
