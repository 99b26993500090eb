#pragma once
// ExcelNumber: a cell's number as Excel shows it. In the General format: without a decimal point
// when whole and below 10^15 (13900001111, never 1.39E+10); otherwise rounded to the 15
// significant digits Excel keeps, trailing zeros dropped (1234.5, 0.3 for 0.1+0.2), in
// scientific form (1.5E+20, 1.2E-05) only below 10^-4 or from 10^15 up. With a date or time
// format: yyyy-mm-dd, hh:mm:ss or yyyy-mm-dd hh:mm:ss, in the 1900 date system (serial 1 is
// 1900-01-01, and 60 the 1900-02-29 Lotus gave Excel) or the 1904 one (serial 0 is 1904-01-01).

#include <string>
#include <string_view>

#include "engine/workbook/CellStyles.h"

namespace lumvex {

// Appends the General text of `value`.
void AppendGeneralNumber(double value, std::string& out);

// Appends the date or time text of the serial `value` (kind not kNone); false, with nothing
// appended, when the serial is before the date system's start or after 9999-12-31.
bool AppendDateTime(double value, DateKind kind, bool date1904, std::string& out);

// Appends a cell's number as written in the sheet (`written`, e.g. "1.39E10") in its style's
// kind: as AppendDateTime where that applies, else as AppendGeneralNumber. Text that is not a
// number is appended as it is.
void AppendCellNumber(std::string_view written, DateKind kind, bool date1904, std::string& out);

}  // namespace lumvex
