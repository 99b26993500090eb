#include "engine/workbook_out/WorkbookRecords.h"

#include "engine/source/SourceKind.h"

namespace lumvex {

void WorkbookRecords::StartLine(LineEncoding encoding, const UnitOrigin& origin) {
  if (input_ != origin.input) {
    rows_.UseDelimiter(SourceKind::CellDelimiter(origin.name));
    input_ = origin.input;
  }
  // A record file's header (--header) stands out as the header rows of Excel's own tables do.
  if (origin.header) rows_.NextIsHeader();
  rows_.StartLine(encoding, origin);
}

}  // namespace lumvex
