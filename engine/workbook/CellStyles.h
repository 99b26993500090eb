#pragma once
// CellStyles: which cell styles of a workbook (xl/styles.xml, its <cellXfs>) show a number as a
// date, a time or both. A style's number format is a date or time when it is one of the built-in
// ones (14-22 and 45-47, and the East Asian built-ins 27-36 and 50-58 that Chinese Excel writes
// without a code), or when its code holds y, m, d, h or s outside quotes, brackets and escaped
// characters. Whether the code shows a date, a time or both decides the text (yyyy-mm-dd,
// hh:mm:ss, or both); the rest of the format (order, separators, AM/PM) is not reproduced.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/workbook/ByteSource.h"

namespace lumvex {

enum class DateKind : std::uint8_t { kNone, kDate, kTime, kDateTime };

class CellStyles {
 public:
  CellStyles() = default;  // a workbook without styles: every number is General
  explicit CellStyles(ByteSource& xml);

  // The kind of the style whose index a cell's s attribute gives (absent: style 0).
  DateKind KindOf(std::string_view styleIndex) const;

  // What a number format code shows ("yyyy-mm-dd" a date, "0.00" neither).
  static DateKind KindOfCode(std::string_view code);
  // What a built-in format shows, by its id.
  static DateKind KindOfBuiltIn(std::uint32_t id);

 private:
  std::vector<DateKind> kinds_;  // by style index
};

}  // namespace lumvex
