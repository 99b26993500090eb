#pragma once
// CopyWholeOrTakeBack: hands a matching line longer than the read buffer to a sink piece by piece,
// by reading it again from its start. A line of gigabytes takes seconds, so before every piece it
// asks whether to go on, and a stop takes effect at once; on a stop or on any failure (the file
// shrank, writing failed) the sink takes the line back, so no half line is ever left behind.
// Shared by the scanners of byte files and of UTF-16 files, which differ only in how one piece
// is read and converted.

#include <cstdint>

#include "engine/scan/MatchSink.h"

namespace lumvex {

// `keepGoing()` answers whether to go on; `copyPiece(start, length)` hands the sink the next piece
// of the `length` bytes left from `start` and returns how many of them it used (at least one).
// Returns true when the line was ended, false when a stop took it back. Rethrows a failure after
// the line was taken back.
template <typename KeepGoing, typename CopyPiece>
bool CopyWholeOrTakeBack(MatchSink& sink, std::int64_t start, std::int64_t length,
                         KeepGoing keepGoing, CopyPiece copyPiece) {
  try {
    while (length > 0) {
      if (!keepGoing()) {
        sink.AbandonLine();
        return false;
      }
      const std::int64_t used = copyPiece(start, length);
      start += used;
      length -= used;
    }
  } catch (...) {
    // The first failure is the one to report; a failure to take the line back adds nothing.
    try {
      sink.AbandonLine();
    } catch (...) {
    }
    throw;
  }
  sink.EndLine();
  return true;
}

}  // namespace lumvex
