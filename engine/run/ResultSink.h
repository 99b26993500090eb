#pragma once
// ResultSink: writes each matching line into an output file followed by CR LF, the line end of
// every result, whatever line ends the input files had. A line abandoned half-way is cut off the
// file again, so the file never ends in a partial line; so is whatever a failed write (a full
// disk) left of a line, back to the end of the last line that reached the file whole.

#include <cstdint>
#include <deque>
#include <string_view>

#include "engine/run/OutputFile.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class ResultSink : public MatchSink {
 public:
  // `takeBack`: cut the file back on failures. Off where the output is no file of this run's
  // own (standard output may be a pipe, or a file the shell opened to append to).
  explicit ResultSink(OutputFile& out, bool takeBack = true);

  // All three throw the IoError of a failed write, after cutting the file back to whole lines.
  void Write(std::string_view bytes) override;
  void EndLine() override;
  // Writes out what is buffered: the lines are in the file, or it is cut back to whole lines.
  void Flush();
  void AbandonLine() override;
  std::string_view UnitEnd() const override;
  // Throws the IoError of a failed write, after cutting the file back to whole lines.
  void WriteUnits(const UnitRun& run) override;

 private:
  template <typename Action>
  void TakingBackOnFailure(Action action);
  void CutBackToWholeLines() noexcept;
  // The lines that ended up to `end` may have to be cut back to.
  void Ended(std::int64_t end);

  OutputFile& out_;
  bool takeBack_;
  bool inLine_ = false;
  std::int64_t lineStart_ = 0;
  // Where lines ended that may not have reached the file yet, the first one at or before what
  // surely did: a failure cuts back to the last of them that is in the file.
  std::deque<std::int64_t> ends_;
};

}  // namespace lumvex
