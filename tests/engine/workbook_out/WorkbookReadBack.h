#pragma once
// WorkbookReadBack: workbooks read back with openpyxl (workbook_rows.py), and rows written out
// the way that script writes them, so a test compares text with text.

#include <optional>
#include <string>
#include <vector>

namespace lumvex::test {

using CellValues = std::vector<std::optional<std::string>>;

// Whether python3 can import openpyxl.
bool OpenpyxlPresent();
// The sheets and rows of the workbook at `path` (workbook_rows.py dump).
std::string DumpWorkbook(const std::string& path);
// One verdict per file: "missing", "bad: ...", or "ok N" (workbook_rows.py prefix).
std::vector<std::string> PrefixVerdicts(const std::string& expectedPath,
                                        const std::vector<std::string>& paths);
// Whether LibreOffice's soffice is on the PATH.
bool LibreOfficePresent();
// The workbook's first sheet as LibreOffice saves it as CSV (UTF-8, commas), with a profile of its
// own in `folder` so that tests running at once do not meet in one.
std::string LibreOfficeCsv(const std::string& path, const std::string& folder);
// A row's values as Python's json.dumps(..., ensure_ascii=False) writes them.
std::string JsonRow(const CellValues& values);

}  // namespace lumvex::test
