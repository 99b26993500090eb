#pragma once
// StdoutSink: the result lines on standard output, exactly as the window's result file gets them
// (each followed by CR LF), through a large buffer so a run with millions of matches costs a few
// hundred write(2) calls. A failed write becomes OutputError, so the search can tell it from an
// input file it could not read.

#include <cstddef>
#include <string_view>

#include "engine/MatchSink.h"
#include "engine/ResultSink.h"
#include "platform/posix/AppendingFile.h"

namespace lumvex {

class StdoutSink : public MatchSink {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  // Takes over `fd`; Close() closes it, so a failure to write out the last bytes is seen.
  explicit StdoutSink(int fd) : file_(fd, "standard output", kBufferSize), lines_(file_) {}

  // All three throw OutputError when writing fails.
  void Write(std::string_view bytes) override;
  void EndLine() override;
  // Writes out what is buffered and closes the descriptor.
  void Close();

 private:
  AppendingFile file_;
  ResultSink lines_;
};

}  // namespace lumvex
