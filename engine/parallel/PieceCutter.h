#pragma once
// PieceCutter: where the pieces of a big file begin and end. A piece starts where a line starts
// and ends where the next piece starts, so the scanner that owns a line's start owns the whole
// line, however far it reaches.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scan/InputFile.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class PieceCutter {
 public:
  // The first offset at or after `from` (at least 1) just after a CR or LF, or `size`. Gives
  // `size` as well when no line end comes within `limit` bytes, or when the bytes cannot be read:
  // the piece then runs to the end of the file and its scanner meets the read error itself, at
  // the same place as a scan of the whole file would.
  // With `utf16` (a file that begins with that byte order's mark) the same in code units: the
  // first unit boundary at or after `from` just after a CR or LF unit, since a cut between the
  // two bytes of a unit, or after a byte that only looks like a line end, would split a line.
  static std::int64_t LineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                         std::int64_t limit, std::vector<char>& buffer,
                                         std::optional<ByteOrder> utf16 = std::nullopt);

  // The byte order of a file that begins with a UTF-16 byte order mark (FF FE or FE FF).
  static std::optional<ByteOrder> MarkOrder(InputFile& file, std::int64_t size);
};

}  // namespace lumvex
