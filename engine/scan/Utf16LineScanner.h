#pragma once
// Utf16LineScanner: the line scanner for a file that begins with a UTF-16 byte order mark. The
// text after the mark is read in code units of the mark's byte order, under the same line rules
// as a byte file: U+000D U+000A, a lone U+000A and a lone U+000D end a line, empty lines are
// stepped over, and a line is tested whole however long, with memory at the size of the buffer.
// A line's text has U+0000 turned into a space and unpaired surrogates (also an odd last byte)
// into U+FFFD; it matches when it contains the keyword (exact, case-sensitive). A matching line
// goes to the sink as UTF-8, since the result is a file of 8-bit lines.
//
// Buffers are searched for the keyword's UTF-16 bytes at unit boundaries; only the lines holding
// them are handed over, so no line is decoded unless it matches.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scan/InputFile.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class Utf16LineScanner {
 public:
  // `keyword` is already trimmed and not empty.
  Utf16LineScanner(std::u16string keyword, ScanOptions options);
  ~Utf16LineScanner();

  // Scans the `size` bytes of `file`, whose first two are the mark of `order`. The caller has
  // asked `keepGoing` before its own first read; from here on it is asked as LineScanner asks it.
  // Throws IoError (kReadBeyondEndOfFile when the file holds fewer than `size` bytes), or
  // whatever the sink throws.
  ScanResult Scan(InputFile& file, std::int64_t size, ByteOrder order,
                  const LineScanner::KeepGoing& keepGoing, MatchSink& sink);

  // As Scan, for the lines in [begin, end) of such a file: `begin` is past the mark, on a unit
  // boundary where a line starts (just after a CR or LF unit); `end` is just after a CR or LF
  // unit or the file's size. This is how several scanners share one UTF-16 file.
  ScanResult ScanRange(InputFile& file, std::int64_t begin, std::int64_t end, ByteOrder order,
                       const LineScanner::KeepGoing& keepGoing, MatchSink& sink);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumvex
