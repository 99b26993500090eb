#pragma once
// WorkbookWriter: an Excel workbook (.xlsx) written row by row as the rows come, never held whole.
// Every cell is text (an inline string in the "@" number format), so an 18-digit ID keeps its
// digits and 0571 its zero; a row may be a header, shown in bold; each sheet's first row is
// frozen; a new sheet begins every 1,048,576 rows (Excel shows no more), or when a sheet's XML
// nears the 4 GiB a zip entry holds without zip64.
//
// It never leaves a broken zip. Close() finishes the workbook after a stop as after a normal end.
// After a failed write (a full disk) it cuts the file back to the newest point that reached it
// whole and finishes from there (the rows lost are those of at most the last 256 KiB of sheet XML
// and of what the file's buffer held); when even that cannot be written, it keeps the sheets
// finished before; when no row is left, it deletes the file.
//
// Memory, whatever the rows: the zip writer's (zlib's 256 KiB and two 64 KiB buffers), one cell
// (at most 96 KiB of its bytes, and twice at most 224 KiB of its XML, when every character is an
// escaped control character), and a few bytes per sheet: under 1 MiB. WorkbookSink adds at most
// 512 KiB for a quoted field it has not seen the end of.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/OutputFile.h"
#include "engine/run/ResultEncodingNotes.h"
#include "engine/workbook_out/CellText.h"
#include "engine/workbook_out/ZipWriter.h"

namespace lumvex {

class WorkbookWriter {
 public:
  static constexpr std::size_t kExcelColumns = 16384;  // A to XFD

  struct Options {
    std::int64_t rowsPerSheet = kExcelRows;  // less for tests
    int level = 1;                           // zlib's: the fastest
  };

  // Writes into `out`, which is empty; the file is closed by Close().
  explicit WorkbookWriter(OutputFile& out, Options options);
  explicit WorkbookWriter(OutputFile& out) : WorkbookWriter(out, Options()) {}
  // Closes when Close() was not called, ignoring errors (it may run during unwinding).
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // A row begins; `header`: its cells are bold. Ends a row still open. Throws IoError.
  void StartRow(bool header = false);
  // The next cell of the row: append its text here, then EndCell().
  CellText& Cell() { return cell_; }
  // Writes the cell (an empty one only moves on a column). Throws IoError.
  void EndCell();
  // Ends the row, its open cell written first. Throws IoError.
  void EndRow();

  // Finishes the workbook (the open row ended as it stands) and closes the file; with no rows,
  // deletes it instead. After a failure, keeps what can be kept (see above). Throws IoError:
  // the first failure of a write, when it was not thrown before, or of cutting back or closing.
  // Calling it again does nothing.
  void Close();

  // The rows in the workbook; after a failure's Close(), those it kept.
  std::int64_t Rows() const;
  // Cells cut at 32,767 characters; cells dropped because they lay past column XFD, or past
  // the 512 MiB of XML one row may take.
  std::int64_t CutCells() const { return cutCells_; }
  std::int64_t DroppedCells() const { return droppedCells_; }

 private:
  template <typename Action>
  void Guarded(Action action);
  void StartSheet();
  void EndSheet();
  void WriteCell();
  void WriteParts();
  void Finish();
  void Rescue();
  bool FinishFromCheckpoint();
  bool FinishWithWholeSheets();

  OutputFile& out_;
  Options options_;
  ZipWriter zip_;
  CellText cell_;
  std::vector<std::int64_t> sheetRows_;  // rows in each sheet begun, the last one open
  bool inSheet_ = false;
  bool inRow_ = false;
  bool header_ = false;
  std::size_t column_ = 0;
  std::string rowNumber_;        // the open row's, as its cells' references write it
  std::string scratch_;          // a cell's XML, reused
  std::int64_t rowStart_ = 0;    // the open sheet's size where the open row began
  std::int64_t checkpoint_ = 0;  // the open sheet's size at its last checkpoint
  std::int64_t cutCells_ = 0;
  std::int64_t droppedCells_ = 0;
  bool failed_ = false;
  bool closed_ = false;
};

}  // namespace lumvex
