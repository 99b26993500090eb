#include "engine/workbook/RecordText.h"

namespace lumvex {

void MakeRecordText(std::span<const SheetCell> cells, std::string& out) {
  out.clear();
  std::uint32_t column = 1;
  for (const SheetCell& cell : cells) {
    out.append(cell.column - column, ',');
    column = cell.column;
    if (cell.text.find_first_of(",\"\r\n") == std::string_view::npos) {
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
