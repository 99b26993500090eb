#pragma once
// Piece: one unit of a parallel scan's work, a whole file or a range of units of a big one, with
// the matching units it found that still wait for the writer.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/scan/FileForm.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/InputFile.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

// The piece's place in the output: its entry of the file list, then its place in that file.
struct PieceKey {
  std::size_t entry = 0;
  std::size_t index = 0;
  auto operator<=>(const PieceKey&) const = default;
};

struct Piece {
  PieceKey key;
  std::shared_ptr<InputFile> file;  // shared by the pieces of one file
  std::int64_t size = 0;            // the file's
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool whole = false;  // the whole file, scanned from its start like any single file
  FileForm form;       // of a cut file, read once for all its pieces
  bool last = false;   // the last piece of its entry

  // Matching units waiting for the writer: their bytes one after another in `out`, and where
  // each ends, in which reading it matched and on which line of the piece it begins (1: the
  // piece's first) in `units`. Bytes after the last end belong to a unit not finished yet, of
  // reading `openEncoding` and line `openLine`. Only the worker scanning the piece touches them,
  // or the queue once the piece is done (or while the worker waits on it).
  struct Unit {
    std::size_t end;
    LineEncoding encoding;
    std::int64_t line;
  };
  std::string out;
  std::vector<Unit> units;
  LineEncoding openEncoding = LineEncoding::kLegacy;
  std::int64_t openLine = 0;
  // Part of the current unit already reached the sink: the rest follows it straight through, or
  // the sink takes the unit back.
  bool lineOpen = false;
  // Where the unit after the piece's last one begins, once it was scanned: where the next piece
  // must begin for its units to be the file's.
  std::int64_t next = 0;
  // The line breaks from `begin` to `next`, once it was scanned: the lines of the file the
  // pieces after it begin below.
  std::int64_t lines = 0;
  // Where a running piece found to begin inside a unit is to be scanned again from.
  std::int64_t restartAt = 0;
  // The keywords its units hold, when they are wanted: they count once the units are written.
  FoundKeywords found;

  // Set by the queue, read by the worker without the lock.
  std::atomic<bool> head{false};         // every earlier piece is written
  std::atomic<bool> rescan{false};       // it began inside a unit: stop and scan again
  std::atomic<std::int64_t> scanned{0};  // the file offset the scan has reached, for progress

  // The queue's bookkeeping, under its lock.
  bool inUse = false;
  bool opened = false;     // the entry is open and the range is set
  bool done = false;       // the scan ended: normally, by a failure, or stepped over
  bool skipped = false;    // the entry does not exist
  bool announced = false;  // the entry's start was reported
  bool queued = false;     // to be scanned again, from its new `begin`
  std::exception_ptr error;
};

}  // namespace lumvex
