/*
 * Walks a sheet's XML and stops at each row that has text. A row's cells are first gathered as
 * spans, either offsets into one shared text buffer or shared-string indexes, and become views
 * once the whole row is read. Rows and cells in the plain form are taken straight from the
 * buffered bytes; the others go through the general reader's events. Both ways of reading a cell
 * meet in Head(), which settles its column and type, and AddCell(), which converts its value.
 */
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
    // Base 26 with digits 1 to 26: for "AB12", A gives 1, B gives 1 * 26 + 2 = 28, and the digit 1
    // ends the loop.
    column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    // Checked at each letter, so that a long run of letters throws before the column can overflow.
    if (column > workbook_limits::kMaxColumn) PastXfd();
  }
  return column;
}

// What a cell's t attribute says its value is.
enum class CellType { kNumber, kShared, kInline, kBoolean, kString, kAsWritten };

// An unknown type is read as a number, as is a cell without one, for which Head() passes "n".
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

// Enough for the plainest tags whole (LibreOffice's <row> is about 110 bytes), asked for at
// every tag, so that the buffer is refilled well before a tag runs past its end.
constexpr std::size_t kTagBytes = 512;

// The strings and styles are kept by reference, so both must outlive the reader.
SheetReader::SheetReader(ByteSource& xml, const SharedStrings& strings, const CellStyles& styles,
                         bool date1904, SimdLevel level, std::size_t buffer)
    : xml_(xml, level, buffer), strings_(strings), styles_(styles), date1904_(date1904) {}

bool SheetReader::NextRow() {
  std::optional<std::string_view> number;
  bool empty = false;
  while (NextRowStart(number, empty)) {
    ReadRow(number, empty);
    // Whether a row has text is known only after its cells are made, so an empty row is read in
    // full and then passed over.
    if (!cells_.empty()) return true;
  }
  return false;
}

bool SheetReader::NextRowStart(std::optional<std::string_view>& number, bool& empty) {
  for (;;) {
    if (inSheetData_) {
      const std::size_t length = rowTag_.Read(xml_.Buffered(kTagBytes), "row", {"r"});
      if (length != 0) {
        number = rowTag_.Value(0);
        empty = rowTag_.Empty();
        xml_.Skip(length);
        return true;
      }
    }
    const Event event = xml_.Next();
    if (event == Event::kDone) return false;
    // From here on a row element is no longer taken for a sheet row, by the plain read or by the
    // general one.
    if (event == Event::kEnd && xml_.NameIs("sheetData")) inSheetData_ = false;
    if (event != Event::kStart) continue;
    if (xml_.NameIs("sheetData")) {
      inSheetData_ = true;
    } else if (inSheetData_ && xml_.NameIs("row")) {
      number = xml_.Attribute("r");
      empty = false;  // an empty element's end comes as the row's end
      return true;
    }
  }
}

void SheetReader::ReadRow(std::optional<std::string_view> number, bool empty) {
  // A row without a number follows the last one read, which may be an empty row that NextRow()
  // passed over.
  std::int64_t row = rowNumber_ + 1;
  // A number that cannot be parsed becomes 0 and fails the range check below.
  if (number) row = static_cast<std::int64_t>(ParseDecimalIndex(*number).value_or(0));
  if (row < 1 || row > workbook_limits::kMaxRow)
    throw WorkbookError::Damaged("a row lies past row 1048576", "行号超出了 1048576");
  rowNumber_ = row;
  lastColumn_ = 0;
  rowText_.clear();
  spans_.clear();
  while (!empty) {
    if (ReadPlainCell()) continue;
    if (BeginsWith(xml_.Buffered(kTagBytes), "</row>")) {
      xml_.Skip(6);
      break;
    }
    const Event event = xml_.Next();
    if (event == Event::kDone) EndsInside();
    // ReadCell() reads through its own cell's end, so an end event seen here is the row's. An
    // empty row from the general reader stops here too.
    if (event == Event::kEnd) break;
    if (event != Event::kStart) continue;
    if (xml_.NameIs("c")) {
      ReadCell();
    } else {
      xml_.SkipElement();
    }
  }
  MakeCells();
}

bool SheetReader::ReadPlainCell() {
  const std::string_view bytes = xml_.Buffered(kTagBytes);
  // The order of these names fixes the indexes given to Value() below: 0, 1 and 2.
  std::size_t at = cellTag_.Read(bytes, "c", {"r", "t", "s"});
  if (at == 0) return false;
  const auto reference = cellTag_.Value(0), type = cellTag_.Value(1), style = cellTag_.Value(2);
  std::optional<std::string_view> value;
  if (!cellTag_.Empty()) {
    if (!BeginsWith(bytes.substr(at), "</c>")) {
      const std::size_t open = valueTag_.Read(bytes.substr(at), "v");
      if (open == 0) return false;
      at += open;
      // An empty v element still counts as a value, one of no characters, just as ReadCell() sets
      // hasValue for it.
      value = std::string_view();
      if (!valueTag_.Empty()) {
        const char* text = bytes.data() + at;
        const char* stop = xml_.markup().Find(text, bytes.data() + bytes.size());
        // Reaching the end of the bytes means the text may go on past the buffer, and a reference
        // or CR needs decoding; both are left to the general reader.
        if (stop == bytes.data() + bytes.size() || *stop != '<') return false;
        value = std::string_view(text, static_cast<std::size_t>(stop - text));
        at += value->size();
        if (!BeginsWith(bytes.substr(at), "</v>")) return false;
        at += 4;
      }
      if (!BeginsWith(bytes.substr(at), "</c>")) return false;
    }
    at += 4;
  }
  // Head() moves lastColumn_, so it is called only after the last return of false. Any earlier,
  // and ReadCell() would meet the same cell again and report it as out of order.
  const CellHead head = Head(reference, type, style);
  AddCell(head, rowText_.size(), value);
  // The input moves on only once the whole cell is taken, so after a false return the general
  // reader starts at the same tag.
  xml_.Skip(at);
  return true;
}

void SheetReader::ReadCell() {
  const CellHead head = Head(xml_.Attribute("r"), xml_.Attribute("t"), xml_.Attribute("s"));
  // An inline string is written straight into rowText_ from this point, while a v text waits in
  // value_, since it may be an index or a number still to be converted.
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
  AddCell(head, begin, hasValue ? std::optional<std::string_view>(value_) : std::nullopt);
}

SheetReader::CellHead SheetReader::Head(std::optional<std::string_view> reference,
                                        std::optional<std::string_view> type,
                                        std::optional<std::string_view> style) {
  std::uint32_t column = reference ? ColumnOf(*reference) : 0;
  // A missing reference, or one without letters, puts the cell right after the last: after C (3)
  // comes column 4. After XFD this gives 16385, which the next check refuses.
  if (column == 0) column = lastColumn_ + 1;
  if (column > workbook_limits::kMaxColumn) PastXfd();
  if (column <= lastColumn_)
    throw WorkbookError::Damaged("a row's cells are out of order", "一行中的单元格次序有误");
  lastColumn_ = column;
  return {column, static_cast<std::uint8_t>(TypeOf(type.value_or("n"))),
          styles_.KindOf(style.value_or(""))};
}

void SheetReader::AddCell(const CellHead& head, std::size_t begin,
                          std::optional<std::string_view> value) {
  bool plain = false;
  if (value) {
    switch (static_cast<CellType>(head.type)) {
      case CellType::kShared: {
        const std::size_t index = strings_.IndexOf(*value);
        // Only a cell with no text so far can be kept as a bare index; its string is looked up
        // later in MakeCells().
        if (rowText_.size() == begin) {
          strings_.Prefetch(index);
          spans_.push_back({head.column, 0, 0, index, false});
          return;
        }
        rowText_.append(strings_.At(index));  // after an inline string's text
        break;
      }
      case CellType::kBoolean:
        rowText_.append(*value == "1" || *value == "true" ? "TRUE" : "FALSE");
        plain = true;
        break;
      case CellType::kString:
        AppendUnescaped(*value, rowText_);
        break;
      case CellType::kAsWritten:
        rowText_.append(*value);
        break;
      case CellType::kNumber:
        AppendCellNumber(*value, head.kind, date1904_, rowText_);  // may be text as written
        break;
      case CellType::kInline:
        break;  // its text came from <is>
    }
  }
  // A cell that added no text gets no span, so one that has only a style does not show up in the
  // row.
  if (rowText_.size() > begin)
    spans_.push_back({head.column, begin, rowText_.size(), kNotShared, plain});
}

// Views into rowText_ are made only now because appending can move its storage; the offsets in the
// spans stay good. The views last until the next row clears the text.
void SheetReader::MakeCells() {
  cells_.clear();
  for (const CellSpan& span : spans_) {
    if (span.shared == kNotShared) {
      cells_.push_back({span.column,
                        std::string_view(rowText_).substr(span.begin, span.end - span.begin),
                        span.plain});
      continue;
    }
    const std::string_view text = strings_.At(span.shared);
    // An empty shared string is found only here, so a row with spans can still end up without
    // cells.
    if (text.empty()) continue;
    __builtin_prefetch(text.data());  // read when the record is made
    cells_.push_back({span.column, text, !strings_.NeedsQuotes(span.shared)});
  }
}

}  // namespace lumvex
