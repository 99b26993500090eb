#include "engine/workbook/SheetReader.h"

#include "engine/workbook/DecimalIndex.h"
#include "engine/workbook/ExcelNumber.h"
#include "engine/workbook/StringItem.h"
#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/WorkbookLimits.h"

namespace lumvex {

namespace {

using Event = XmlReader::Event;

[[noreturn]] void EndsInside() {
  throw WorkbookError::Damaged("the sheet ends inside a row", "工作表在一行中结束");
}

[[noreturn]] void PastXfd() {
  throw WorkbookError::Damaged("a cell lies past column XFD", "单元格超出了 XFD 列");
}

// The column of a cell reference such as "AB12" (28); 0 when it has no letters.
std::uint32_t ColumnOf(std::string_view reference) {
  std::uint32_t column = 0;
  for (char c : reference) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    if (column > workbook_limits::kMaxColumn) PastXfd();
  }
  return column;
}

// What a cell's t attribute says its value is.
enum class CellType { kNumber, kShared, kInline, kBoolean, kString, kAsWritten };

CellType TypeOf(std::string_view t) {
  if (t.size() == 1) {
    switch (t[0]) {
      case 's':
        return CellType::kShared;
      case 'b':
        return CellType::kBoolean;
      case 'e':  // an error's text, #N/A
      case 'd':  // an ISO 8601 date
        return CellType::kAsWritten;
      default:
        return CellType::kNumber;
    }
  }
  if (t == "str") return CellType::kString;
  if (t == "inlineStr") return CellType::kInline;
  return CellType::kNumber;
}

}  // namespace

SheetReader::SheetReader(ByteSource& xml, const SharedStrings& strings, const CellStyles& styles,
                         bool date1904)
    : xml_(xml), strings_(strings), styles_(styles), date1904_(date1904) {}

bool SheetReader::NextRow() {
  for (;;) {
    const Event event = xml_.Next();
    if (event == Event::kDone) return false;
    if (event == Event::kEnd && xml_.NameIs("sheetData")) inSheetData_ = false;
    if (event != Event::kStart) continue;
    if (xml_.NameIs("sheetData")) {
      inSheetData_ = true;
    } else if (inSheetData_ && xml_.NameIs("row")) {
      ReadRow();
      if (!cells_.empty()) return true;
    }
  }
}

void SheetReader::ReadRow() {
  const std::optional<std::string_view> number = xml_.Attribute("r");
  std::int64_t row = rowNumber_ + 1;
  if (number) row = static_cast<std::int64_t>(ParseDecimalIndex(*number).value_or(0));
  if (row < 1 || row > workbook_limits::kMaxRow)
    throw WorkbookError::Damaged("a row lies past row 1048576", "行号超出了 1048576");
  rowNumber_ = row;
  lastColumn_ = 0;
  rowText_.clear();
  spans_.clear();
  for (;;) {
    const Event event = xml_.Next();
    if (event == Event::kDone) EndsInside();
    if (event == Event::kEnd) break;
    if (event != Event::kStart) continue;
    if (xml_.NameIs("c")) {
      ReadCell();
    } else {
      xml_.SkipElement();
    }
  }
  cells_.clear();
  for (const CellSpan& span : spans_)
    cells_.push_back(
        {span.column, std::string_view(rowText_).substr(span.begin, span.end - span.begin)});
}

void SheetReader::ReadCell() {
  const std::optional<std::string_view> reference = xml_.Attribute("r");
  std::uint32_t column = reference ? ColumnOf(*reference) : 0;
  if (column == 0) column = lastColumn_ + 1;
  if (column > workbook_limits::kMaxColumn) PastXfd();
  if (column <= lastColumn_)
    throw WorkbookError::Damaged("a row's cells are out of order", "一行中的单元格次序有误");
  lastColumn_ = column;
  const CellType type = TypeOf(xml_.Attribute("t").value_or("n"));
  const DateKind kind = styles_.KindOf(xml_.Attribute("s").value_or(""));
  const std::size_t begin = rowText_.size();
  value_.clear();
  bool hasValue = false;
  for (;;) {
    const Event event = xml_.Next();
    if (event == Event::kDone) EndsInside();
    if (event == Event::kEnd) break;
    if (event != Event::kStart) continue;
    if (xml_.NameIs("v")) {
      xml_.AppendElementText(value_);
      hasValue = true;
    } else if (xml_.NameIs("is")) {
      ReadStringItem(xml_, rowText_);
    } else {
      xml_.SkipElement();  // the formula, extensions
    }
  }
  if (hasValue) {
    switch (type) {
      case CellType::kShared:
        rowText_.append(strings_.At(value_));
        break;
      case CellType::kBoolean:
        rowText_.append(value_ == "1" || value_ == "true" ? "TRUE" : "FALSE");
        break;
      case CellType::kString:
        AppendUnescaped(value_, rowText_);
        break;
      case CellType::kAsWritten:
        rowText_.append(value_);
        break;
      case CellType::kNumber:
        AppendCellNumber(value_, kind, date1904_, rowText_);
        break;
      case CellType::kInline:
        break;  // its text came from <is>
    }
  }
  if (rowText_.size() > begin) spans_.push_back({column, begin, rowText_.size()});
}

}  // namespace lumvex
