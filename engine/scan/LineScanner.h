#pragma once
// LineScanner: cuts one file into lines and hands every line that contains the keyword to a sink.
//
// Line rules: CR LF, a lone LF and a lone CR each end a line; a last line without a line end is a
// line; empty lines are stepped over; a NUL byte inside a line becomes a space, for the keyword
// test and in the bytes handed to the sink alike. A line is tested and handed over whole, however
// long, while memory stays at the size of the read buffer.
//
// Matching: a line that is valid UTF-8 is decoded as UTF-8, any other line with the legacy code
// page; the line matches when the decoded UTF-16 text contains the keyword (exact, case-sensitive).
// Buffers are searched for the keyword's encoded bytes first and only candidate lines are decoded.
//
// A file that begins with a UTF-16 byte order mark is UTF-16 text: Utf16LineScanner reads it
// under the same line rules in code units and hands matching lines over as UTF-8.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scan/InputFile.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/CodePage.h"
#include "engine/text/Utf16.h"

namespace lumvex {

struct ScanOptions {
  std::size_t bufferSize = 256 * 1024;
  // The longest time between two calls of the keep-going callback during a scan.
  std::chrono::milliseconds pumpInterval{20};
  // Search for the keyword's bytes before decoding; off, every line is decoded (for tests).
  bool prefilter = true;
};

struct ScanResult {
  std::int64_t matches = 0;  // lines handed to the sink, also when stopped
  bool stopped = false;      // the callback answered false
};

class LineScanner {
 public:
  // Called before the first read and then at least every pumpInterval, with the bytes of the
  // file scanned so far; answering false stops the scan at once, also while a matching line
  // longer than the buffer is being copied: the sink is then told to abandon that line, as it is
  // when reading the line fails, so no half line is left.
  using KeepGoing = std::function<bool(std::int64_t scanned)>;

  // `keyword` is already trimmed and not empty.
  LineScanner(std::u16string keyword, const CodePage& legacy, ScanOptions options = {});
  ~LineScanner();

  // Scans the first `size` bytes of `file`. Throws IoError (kReadBeyondEndOfFile when the file
  // holds fewer than `size` bytes), or whatever the sink throws.
  ScanResult Scan(InputFile& file, std::int64_t size, const KeepGoing& keepGoing, MatchSink& sink);

  // Scans the lines of `file` in [begin, end) as if they were a file of their own: `begin` is
  // where a line starts (0 or just after a CR or LF) and `end` is just after a CR or LF or the
  // file's size, so the lines found are exactly the file's lines that start in the range. The
  // callback gets file offsets. This is how several scanners share one file.
  // `utf16` names the byte order of a file known to begin with a UTF-16 mark, for a range that
  // may start past the mark, where the scanner could not see it; its `begin` and `end` are then
  // on unit boundaries (just after a CR or LF unit).
  ScanResult ScanRange(InputFile& file, std::int64_t begin, std::int64_t end,
                       const KeepGoing& keepGoing, MatchSink& sink,
                       std::optional<ByteOrder> utf16 = std::nullopt);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumvex
