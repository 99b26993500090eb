#include "engine/workbook/RecordText.h"

namespace lumvex {

namespace {

// A loop: string_view::find_first_of calls memchr once per byte of the text.
bool NeedsQuotes(std::string_view text) {
  bool needs = false;
  for (char c : text) needs |= (c == ',') | (c == '"') | (c == '\r') | (c == '\n');
  return needs;
}

}  // namespace

void MakeRecordText(std::span<const SheetCell> cells, std::string& out) {
  out.clear();
  std::uint32_t column = 1;
  for (const SheetCell& cell : cells) {
    out.append(cell.column - column, ',');
    column = cell.column;
    if (!NeedsQuotes(cell.text)) {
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
