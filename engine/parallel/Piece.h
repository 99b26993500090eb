#pragma once
// Piece: one unit of a parallel scan's work, a whole file or a range of lines of a big one, with
// the matching lines it found that still wait for the writer.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/scan/InputFile.h"
#include "engine/text/Utf16.h"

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
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool whole = false;  // the whole file, scanned from its start like any single file
  // A piece of a cut UTF-16 file: its byte order, as a piece past the mark cannot see it.
  std::optional<ByteOrder> utf16;
  bool last = false;  // the last piece of its entry

  // Matching lines, each followed by '\n' (a line never holds one); the last may be unfinished.
  // Only the worker scanning the piece touches it, or the queue once the piece is done.
  std::string out;
  // Part of the current line already reached the sink: the rest follows it straight through, or
  // the sink takes the line back.
  bool lineOpen = false;

  // Set by the queue, read by the worker without the lock.
  std::atomic<bool> head{false};         // every earlier piece is written
  std::atomic<std::int64_t> scanned{0};  // the file offset the scan has reached, for progress

  // The queue's bookkeeping, under its lock.
  bool inUse = false;
  bool opened = false;     // the entry is open and the range is set
  bool done = false;       // the scan ended: normally, by a failure, or stepped over
  bool skipped = false;    // the entry does not exist
  bool announced = false;  // the entry's start was reported
  std::exception_ptr error;
};

}  // namespace lumvex
