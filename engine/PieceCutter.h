#pragma once
// PieceCutter: where the pieces of a big file begin and end. A piece starts where a line starts
// and ends where the next piece starts, so the scanner that owns a line's start owns the whole
// line, however far it reaches.

#include <cstdint>
#include <vector>

#include "engine/InputFile.h"

namespace lumvex {

class PieceCutter {
 public:
  // The first offset at or after `from` (at least 1) just after a CR or LF, or `size`. Gives
  // `size` as well when no line end comes within `limit` bytes, or when the bytes cannot be read:
  // the piece then runs to the end of the file and its scanner meets the read error itself, at
  // the same place as a scan of the whole file would.
  static std::int64_t LineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                         std::int64_t limit, std::vector<char>& buffer);

  // A file that begins with a UTF-16 byte order mark (FF FE or FE FF) is scanned whole: its
  // line ends are two bytes wide, which a cut between bytes would not respect.
  static bool StartsWithByteOrderMark(InputFile& file, std::int64_t size);
};

}  // namespace lumvex
