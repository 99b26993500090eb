#pragma once
// TestZip: zip archives made in a test, for what no fixture can be: a million-row workbook made
// in a second, and workbooks around one part a test writes itself. Entries are deflated by zlib
// and listed in a plain central directory.

#include <string>
#include <utility>
#include <vector>

namespace lumvex::test_zip {

using Parts = std::vector<std::pair<std::string, std::string>>;  // name, bytes

std::string MakeZip(const Parts& parts);

// A workbook of one sheet named "表1" whose part is `sheetXml`, with `sharedStringsXml` as its
// shared strings when not empty.
std::string MakeWorkbook(const std::string& sheetXml, const std::string& sharedStringsXml = "");

}  // namespace lumvex::test_zip
