#pragma once
// MatchSink: receives the bytes of each matching line from the scanner, in file order.
// A line longer than the scanner's buffer arrives in several pieces; EndLine() closes it.
// StartLine() opens each line and says which reading its bytes are taken in (LineReading), so a
// sink that converts the result to one encoding knows what the bytes are.

#include <string_view>

namespace lumvex {

// The reading a matching line's bytes are in: the legacy code page, or UTF-8 (a valid UTF-8 line,
// or a line of a UTF-16 file, which reaches the sink as UTF-8).
enum class LineEncoding : unsigned char { kLegacy, kUtf8 };

class MatchSink {
 public:
  virtual ~MatchSink() = default;

  // A matching line begins; its pieces follow. Called once before the first Write of each line.
  virtual void StartLine(LineEncoding encoding) { (void)encoding; }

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
