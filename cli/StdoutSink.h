#pragma once
// StdoutSink: the result lines on standard output (or in a -o FILE that is no workbook), exactly
// as the window's result file gets them (each followed by CR LF), through the system's buffered
// writer so a run with millions of matches costs a few hundred writes. A failed write becomes
// OutputError, so the search can tell it from an input file it could not read. What reached
// standard output cannot be taken back: a line cut short (the file shrank, a read failed) is ended
// there and then, so the next line is a record of its own rather than glued to the cut one.

#include <functional>
#include <memory>
#include <string_view>

#include "cli/ResultOutput.h"
#include "engine/run/OutputFile.h"
#include "engine/run/ResultSink.h"

namespace lumvex {

class StdoutSink : public ResultOutput {
 public:
  // `isBrokenPipe(code)` tells whether a write failed because the pipe's reader has gone away.
  StdoutSink(std::unique_ptr<OutputFile> file, std::function<bool(int)> isBrokenPipe)
      : file_(std::move(file)), lines_(*file_, false), isBrokenPipe_(std::move(isBrokenPipe)) {}

  // All four throw OutputError when writing fails.
  void Write(std::string_view bytes) override;
  void EndLine() override;
  // Ends the cut line with CR LF, before anything else is written.
  void AbandonLine() override;
  std::string_view UnitEnd() const override { return lines_.UnitEnd(); }
  void WriteUnits(const UnitRun& run) override;
  void Flush() override;
  // Writes out what is buffered and closes standard output.
  void Close() override;
  // Nothing is in standard output yet: this run wrote nothing, and it is no file that already
  // held something (appended to with >>).
  bool Empty() const override { return file_->Size() == 0; }

 private:
  template <typename Action>
  void AsOutputError(Action action);

  std::unique_ptr<OutputFile> file_;
  ResultSink lines_;
  std::function<bool(int)> isBrokenPipe_;
  bool inLine_ = false;  // bytes of the current line were written, its end was not
};

}  // namespace lumvex
