#pragma once
// SheetReader: the rows of one worksheet part, read as it is inflated. Each row comes with its
// 1-based number and its non-empty cells in column order, each cell's text as Excel shows it in
// the General format (see ExcelNumber.h): shared and inline strings as they are, numbers and
// dates from their style, TRUE/FALSE, error texts such as #N/A, and a formula's cached value
// (the formula itself is not read). Rows without a non-empty cell are stepped over.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/workbook/ByteSource.h"
#include "engine/workbook/CellStyles.h"
#include "engine/workbook/SharedStrings.h"
#include "engine/workbook/XmlReader.h"

namespace lumvex {

struct SheetCell {
  std::uint32_t column = 0;  // 1 for A, up to 16384 for XFD
  std::string_view text;
};

class SheetReader {
 public:
  SheetReader(ByteSource& xml, const SharedStrings& strings, const CellStyles& styles,
              bool date1904);

  // Reads the next row that holds a non-empty cell; false at the sheet's end. Throws
  // WorkbookError for a cell past column XFD, a row past 1,048,576, cells out of order or a
  // shared string that is not there.
  bool NextRow();

  std::int64_t RowNumber() const { return rowNumber_; }
  // The row's non-empty cells, in column order. Valid until the next NextRow().
  std::span<const SheetCell> Cells() const { return cells_; }

 private:
  struct CellSpan {
    std::uint32_t column;
    std::size_t begin, end;
  };
  // Reads the row whose start tag the reader has just given.
  void ReadRow();
  // Reads the cell whose start tag the reader has just given, appending its text to rowText_.
  void ReadCell();

  XmlReader xml_;
  const SharedStrings& strings_;
  const CellStyles& styles_;
  const bool date1904_;
  bool inSheetData_ = false;
  std::int64_t rowNumber_ = 0;
  std::uint32_t lastColumn_ = 0;
  std::string rowText_;
  std::string value_;
  std::vector<CellSpan> spans_;
  std::vector<SheetCell> cells_;
};

}  // namespace lumvex
