#include "engine/parallel/PieceOutput.h"

#include <algorithm>

namespace lumvex {

void PieceOutput::Clear() {
  out.clear();  // keeps the buffer reserved for the piece's capacity
  units.clear();
  keywords.clear();
  sheets.clear();
  open = UnitStart();
  legacyBeyondAscii = utf8BeyondAscii = false;
  foundBytes = 0;
  lineOpen = false;
  next = 0;
  lines = 0;
  found.Clear();
}

void PieceOutput::DropWrittenKeywords() {
  // `open` may still be the start of the last unit written, which the next unit's start replaces.
  const std::uint32_t drop =
      std::min(open.keywordsBegin, static_cast<std::uint32_t>(keywords.size()));
  keywords.erase(keywords.begin(), keywords.begin() + drop);
  open.keywordsBegin -= drop;
  open.keywordsEnd = std::max(open.keywordsEnd, drop) - drop;
}

}  // namespace lumvex
