#pragma once
// WorkbookKeywords: a keyword list kept in a workbook: the first sheet's first column, one line
// per row whose cell in column A is not empty, in row order, each cell's text as the records
// show it (unquoted). A header row is a line like any other: whether to keep it is the caller's
// to decide.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scan/InputFile.h"

namespace lumvex {

// Throws WorkbookError or IoError as WorkbookReader does.
std::vector<std::string> ReadWorkbookKeywordLines(InputFile& file, std::int64_t size);

}  // namespace lumvex
