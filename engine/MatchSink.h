#pragma once
// MatchSink: receives the bytes of each matching line from the scanner, in file order.
// A line longer than the scanner's buffer arrives in several pieces; EndLine() closes it.

#include <string_view>

namespace lumvex {

class MatchSink {
 public:
  virtual ~MatchSink() = default;

  // The next piece of the current matching line (NUL bytes already turned into spaces, no line
  // end). May throw IoError; the failure ends the scan.
  virtual void Write(std::string_view bytes) = 0;

  // The current matching line is complete.
  virtual void EndLine() = 0;
};

}  // namespace lumvex
