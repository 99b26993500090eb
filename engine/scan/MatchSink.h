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

  // The current matching line cannot be completed: reading the rest of it failed, or a stop came
  // while it was being copied. A sink that can takes back the pieces it was given of it, so no
  // half line is left behind; one that cannot (a stream) keeps them.
  virtual void AbandonLine() {}
};

}  // namespace lumvex
