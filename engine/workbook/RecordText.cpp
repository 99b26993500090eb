/*
 * Turns one row of cells into a comma-separated record, filling column gaps with delimiters and
 * quoting a text only where it needs it.
 */
#include "engine/workbook/RecordText.h"

namespace lumvex {

// A loop: string_view::find_first_of calls memchr once per byte of the text.
bool NeedsRecordQuotes(std::string_view text) {
  bool needs = false;
  for (char c : text) needs |= (c == kRecordDelimiter) | (c == '"') | (c == '\r') | (c == '\n');
  return needs;
}

void MakeRecordText(std::span<const SheetCell> cells, std::string& out) {
  out.clear();
  std::uint32_t column = 1;
  for (const SheetCell& cell : cells) {
    // One comma per column moved: cells in A and D add 0, then 3, which leaves B and C empty. The
    // difference is unsigned, so columns must ascend.
    out.append(cell.column - column, kRecordDelimiter);
    column = cell.column;
    if (cell.plain || !NeedsRecordQuotes(cell.text)) {
      out.append(cell.text);
      continue;
    }
    out += '"';
    for (char c : cell.text) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out.append("\r\n");
}

}  // namespace lumvex
