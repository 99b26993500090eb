/*
 * Turns the workbook's two counters of lost cells into at most two notes, cut cells first.
 */
#include "engine/workbook_out/WorkbookLosses.h"

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

std::vector<std::string> WorkbookLosses(const WorkbookWriter& book) {
  std::vector<std::string> notes;
  // Close() can still write an open row's last cell and raise this count, so it is final after
  // Close().
  if (book.CutCells() > 0) {
    const std::string n = std::to_string(book.CutCells());
    notes.emplace_back(Localized("note: " + n +
                                     " cells held more than the 32767 characters Excel holds in a "
                                     "cell and were cut there",
                                 "注意：有 " + n +
                                     " 个单元格超过 Excel 一个单元格能放的 32767 个字符，"
                                     "超出部分已截去。"));
  }
  // Empty cells past XFD are not counted: WriteCell() returns on them before it looks at the
  // column.
  if (book.DroppedCells() > 0) {
    const std::string n = std::to_string(book.DroppedCells());
    notes.emplace_back(Localized(
        "note: " + n + " cells lay past column XFD, the last Excel has, and were left out",
        "注意：有 " + n + " 个单元格在 Excel 的最后一列 XFD 之后，未写入。"));
  }
  return notes;
}

}  // namespace lumvex
