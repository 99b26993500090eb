#pragma once
// SheetReader: the rows of one worksheet part, read as it is inflated. Each row comes with its
// 1-based number and its non-empty cells in column order, each cell's text as Excel shows it in
// the General format (see ExcelNumber.h): shared and inline strings as they are, numbers and
// dates from their style, TRUE/FALSE, error texts such as #N/A, and a formula's cached value
// (the formula itself is not read). Rows without a non-empty cell are stepped over.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/find/SimdLevel.h"
#include "engine/workbook/ByteSource.h"
#include "engine/workbook/CellStyles.h"
#include "engine/workbook/PlainTag.h"
#include "engine/workbook/SharedStrings.h"
#include "engine/workbook/XmlReader.h"

namespace lumvex {

struct SheetCell {
  std::uint32_t column = 0;  // 1 for A, up to 16384 for XFD
  std::string_view text;
  bool plain = false;  // known to need no quotes in a record (a boolean, a checked shared string)
};

class SheetReader {
 public:
  // `level`: the vector loops the XML is scanned with; `buffer`: the XML reader's (small in
  // tests, so that refills fall inside tags).
  SheetReader(ByteSource& xml, const SharedStrings& strings, const CellStyles& styles,
              bool date1904, SimdLevel level = SimdLevels::Best(),
              std::size_t buffer = XmlReader::kDefaultBuffer);

  // Reads the next row that holds a non-empty cell; false at the sheet's end. Throws
  // WorkbookError for a cell past column XFD, a row past 1,048,576, cells out of order or a
  // shared string that is not there.
  bool NextRow();

  std::int64_t RowNumber() const { return rowNumber_; }
  // The row's non-empty cells, in column order. Valid until the next NextRow().
  std::span<const SheetCell> Cells() const { return cells_; }

 private:
  // A cell's text: [begin, end) of rowText_, or a shared string, looked up once the row is read
  // so that the table's far-apart strings are fetched from memory side by side.
  struct CellSpan {
    std::uint32_t column;
    std::size_t begin, end;
    std::size_t shared;  // the string's index, or kNotShared
    bool plain;          // a boolean's text, which needs no quotes
  };
  static constexpr std::size_t kNotShared = ~std::size_t{0};
  // What a cell's attributes say of it.
  struct CellHead {
    std::uint32_t column;
    std::uint8_t type;
    DateKind kind;
  };

  // The next start tag of a row, its r attribute and whether it is an empty element's: taken
  // plain, or from the general reader. False at the sheet's end.
  bool NextRowStart(std::optional<std::string_view>& number, bool& empty);
  // Reads the row whose start tag has just been read.
  void ReadRow(std::optional<std::string_view> number, bool empty);
  // Reads a plain cell (PlainTag's, with at most one <v> of text that needs nothing decoded) at
  // the front of the input; false, having read nothing, for any other.
  bool ReadPlainCell();
  // Reads the cell whose start tag the general reader has just given.
  void ReadCell();
  CellHead Head(std::optional<std::string_view> reference, std::optional<std::string_view> type,
                std::optional<std::string_view> style);
  // Adds the cell's text: from its value, when it has one, and what rowText_ gained from `begin`.
  void AddCell(const CellHead& head, std::size_t begin, std::optional<std::string_view> value);
  // Makes cells_ from spans_, looking the shared strings up.
  void MakeCells();

  XmlReader xml_;
  PlainTag rowTag_, cellTag_, valueTag_;  // one each: each keeps the last tag of its kind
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
