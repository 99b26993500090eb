#pragma once
// StdoutSink: writes the matching lines to a file descriptor (standard output), each followed by
// CR LF as in the window's result file, through a large buffer so a run with millions of matches
// costs a few hundred write(2) calls.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/MatchSink.h"

namespace lumvex {

class StdoutSink : public MatchSink {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  explicit StdoutSink(int fd) : fd_(fd), buffer_(kBufferSize) {}
  StdoutSink(const StdoutSink&) = delete;
  StdoutSink& operator=(const StdoutSink&) = delete;

  // Both throw OutputError when writing fails.
  void Write(std::string_view bytes) override;
  void EndLine() override;

  // Writes out what is buffered. Throws OutputError.
  void Flush();

 private:
  void WriteAll(std::string_view bytes);

  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace lumvex
