#pragma once
// ResultOutput: where lumvex-search writes what it finds: standard output or a -o FILE as the
// window's result file holds it (StdoutSink), or a -o FILE that is an Excel workbook
// (WorkbookOutput). Every failed write is an OutputError, which ends the search.

#include "engine/scan/MatchSink.h"

namespace lumvex {

class ResultOutput : public MatchSink {
 public:
  // Writes out what is buffered, so that a message on standard error comes after those lines.
  virtual void Flush() = 0;
  // Finishes the output after a search that wrote all it found. Throws OutputError.
  virtual void Close() = 0;
  // Finishes what can be finished after a failed write; says on standard error what was kept.
  virtual void CloseAfterFailure() {}
  // Nothing is in the output yet.
  virtual bool Empty() const = 0;
  // A workbook: its cells are text in UTF-8 whatever --output-encoding says, so the notes on a
  // text result's encodings and length do not apply.
  virtual bool IsWorkbook() const { return false; }
};

}  // namespace lumvex
