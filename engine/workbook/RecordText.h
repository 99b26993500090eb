#pragma once
// RecordText: a worksheet row as one record of text: its cells from column A to its last
// non-empty cell joined by commas (an empty cell between them is an empty field), each cell
// quoted as RFC 4180 says when it holds a comma, a quote, CR or LF (a quote doubled inside),
// ended by CR LF. A line break inside a cell stays inside its quoted field.

#include <span>
#include <string>
#include <string_view>

#include "engine/workbook/SheetReader.h"

namespace lumvex {

// The delimiter between a record's cells.
constexpr char kRecordDelimiter = ',';

// Whether a cell's text is quoted in its record: it holds a comma, a quote, CR or LF.
bool NeedsRecordQuotes(std::string_view text);

// Sets `out` to the record of `cells` (non-empty cells in column order).
void MakeRecordText(std::span<const SheetCell> cells, std::string& out);

}  // namespace lumvex
