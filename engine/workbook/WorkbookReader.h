#pragma once
// WorkbookReader: an Excel workbook (.xlsx, .xlsm) read as records, one per non-empty row:
// every sheet in the workbook's order (hidden ones too), its rows in order, each with the
// sheet's name, the row's 1-based number and its text (see RecordText.h), UTF-8. The file is
// read through InputFile alone; one sheet at a time is inflated as it is read, so memory stays
// bounded whatever the sheet's size: the reader's buffers, one row, and the shared-string table,
// which is held whole.
//
// A workbook that cannot be read throws WorkbookError (see WorkbookError.h for the cases, and
// WorkbookLimits.h for the limits on inflating), from the constructor or from any Next(); a
// failing read of the file throws the file's IoError. Records handed out before stay valid.
//
//   WorkbookReader reader(file, size);
//   for (WorkbookRecord record; reader.Next(record);) Use(record.sheet, record.row, record.text);

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/InputFile.h"
#include "engine/workbook/CellStyles.h"
#include "engine/workbook/InflateAhead.h"
#include "engine/workbook/SharedStrings.h"
#include "engine/workbook/SheetReader.h"
#include "engine/workbook/WorkbookIndex.h"
#include "engine/workbook/ZipArchive.h"
#include "engine/workbook/ZipEntryReader.h"

namespace lumvex {

struct WorkbookRecord {
  std::string_view sheet;  // the sheet's name
  std::int64_t row = 0;    // 1-based, as Excel numbers it
  std::string_view text;   // the row's cells joined as a CSV record, ended by CR LF
};

class WorkbookReader {
 public:
  // Opens the workbook of `size` bytes: reads its directory, its index of parts, its shared
  // strings and its styles. A password-protected workbook (an OLE compound file holding an
  // "EncryptedPackage") throws WorkbookError::Encrypted(). `inflateAhead`: inflate each part on
  // a thread of its own beside the reading (InflateAhead.h), for a run that leaves cores idle;
  // `file` is then read from that thread.
  WorkbookReader(InputFile& file, std::int64_t size, bool inflateAhead = false);
  ~WorkbookReader();

  WorkbookReader(const WorkbookReader&) = delete;
  WorkbookReader& operator=(const WorkbookReader&) = delete;

  // The next record; false after the last sheet's last non-empty row. The views stay valid
  // until the next call.
  bool Next(WorkbookRecord& record);

  // The same one level down: moves to the next non-empty row, whose cells Cells() then gives.
  bool NextRow();
  std::size_t SheetIndex() const { return sheet_; }
  std::int64_t RowNumber() const { return rows_->RowNumber(); }
  std::span<const SheetCell> Cells() const { return rows_->Cells(); }

  const std::vector<WorkbookSheet>& Sheets() const { return index_->sheets(); }
  // The bytes of the sheets' parts read from the file so far, as stored (compressed): how far
  // the reading has come.
  std::int64_t CompressedRead() const;

 private:
  // Opens the part of sheet_ for reading.
  void OpenSheet();
  // The stored bytes of sheet_'s part read so far.
  std::int64_t PartRead() const;

  std::unique_ptr<ZipArchive> archive_;
  std::unique_ptr<WorkbookIndex> index_;
  SharedStrings strings_;
  CellStyles styles_;
  std::size_t sheet_ = 0;
  std::int64_t sheetsRead_ = 0;  // the stored bytes of the sheets before sheet_
  bool inflateAhead_;
  std::unique_ptr<ZipEntryReader> part_;  // one of the two
  std::unique_ptr<InflateAhead> ahead_;
  std::unique_ptr<SheetReader> rows_;
  std::string text_;
};

}  // namespace lumvex
