#pragma once
// PieceCutter: where the pieces of a big file begin and end. A piece starts just after a line
// break and ends where the next piece starts; the scanner that owns a unit's start owns the whole
// unit, however far it reaches.
//
// In a file of records a line break inside a quoted field is no unit's start. Excel ends its rows
// with CR LF and breaks lines in a cell with a lone LF, so a record file is cut just after a CR
// LF where one comes soon; a cut that still lands inside a field is found and mended by the queue
// (see PieceQueue).

#include <cstdint>
#include <vector>

#include "engine/scan/FileForm.h"
#include "engine/scan/InputFile.h"

namespace lumvex {

class PieceCutter {
 public:
  // How far a record file is searched for a CR LF before any line break will do.
  static constexpr std::int64_t kCrLfSearch = 64 * 1024;

  // The first offset at or after `from` (at least 1) just after a line break, or `size`. Gives
  // `size` as well when no line break comes within `limit` bytes, or when the bytes cannot be
  // read: the piece then runs to the end of the file and its scanner meets the read error itself,
  // at the same place as a scan of the whole file would.
  // A UTF-16 file is cut the same way in code units: at a unit boundary just after a CR or LF
  // unit, since a cut between the two bytes of a unit, or after a byte that only looks like a line
  // break, would split a line. A record file is cut after a CR LF when one comes within
  // kCrLfSearch bytes.
  static std::int64_t LineStartAtOrAfter(InputFile& file, std::int64_t size, std::int64_t from,
                                         std::int64_t limit, std::vector<char>& buffer,
                                         const FileForm& form = {});
};

}  // namespace lumvex
