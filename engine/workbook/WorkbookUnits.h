#pragma once
// WorkbookUnits: a workbook's records as the units a scanner tests (see UnitSource): every row of
// every sheet, its text without the CR LF that ends it (the result adds its own line end), and
// the sheets' compressed bytes read as the progress.

#include <cstdint>
#include <string>

#include "engine/scan/InputFile.h"
#include "engine/scan/UnitSource.h"
#include "engine/workbook/RecordText.h"
#include "engine/workbook/WorkbookReader.h"

namespace lumvex {

class WorkbookUnits : public UnitSource {
 public:
  // Opens the workbook as WorkbookReader does, throwing what it throws.
  WorkbookUnits(InputFile& file, std::int64_t size, bool inflateAhead = false)
      : reader_(file, size, inflateAhead) {}

  bool Next(std::string& unit) override;
  std::int64_t Done() const override { return reader_.CompressedRead(); }
  std::string_view Sheet() const override { return reader_.Sheets()[reader_.SheetIndex()].name; }
  std::int64_t Row() const override { return reader_.RowNumber(); }
  char Delimiter() const override { return kRecordDelimiter; }

 private:
  WorkbookReader reader_;
};

}  // namespace lumvex
