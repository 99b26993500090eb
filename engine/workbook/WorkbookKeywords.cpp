#include "engine/workbook/WorkbookKeywords.h"

#include "engine/workbook/WorkbookReader.h"

namespace lumvex {

std::vector<std::string> ReadWorkbookKeywordLines(InputFile& file, std::int64_t size) {
  WorkbookReader reader(file, size);
  std::vector<std::string> lines;
  while (reader.NextRow() && reader.SheetIndex() == 0) {
    const auto cells = reader.Cells();
    if (cells.front().column == 1) lines.emplace_back(cells.front().text);
  }
  return lines;
}

}  // namespace lumvex
