#pragma once
// Piece: one unit of a parallel scan's work, a whole file or a range of units of a big one, held
// in one of the queue's slots from its hand-out until the queue releases it. It has three parts
// with three owners: what the piece is (fixed at hand-out, read by its worker without the lock),
// what it found (PieceOutput) and where it stands (flags the queue and the worker exchange).

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/parallel/PieceOutput.h"
#include "engine/scan/FileForm.h"
#include "engine/scan/InputFile.h"

namespace lumvex {

// The piece's place in the output: its entry of the file list, then its place in that file.
struct PieceKey {
  std::size_t entry = 0;
  std::size_t index = 0;
  auto operator<=>(const PieceKey&) const = default;
};

// What the worker is handed. Written by the queue under its lock when the piece is handed out and
// its entry opened, and afterwards only by Piece::Restart while no worker scans it; the worker
// reads it without the lock.
struct PieceAssignment {
  // No two pieces in use have the same key.
  PieceKey key;
  // Shared by the pieces of one file; null until the entry is opened.
  std::shared_ptr<InputFile> file;
  // The file's size as its entry was opened, the same for all its pieces.
  std::int64_t size = 0;
  // Where the scan starts: 0 for a file's first piece, else just after a line break (a guess at a
  // unit's start) or, after a restart, where the unit after the piece before it begins.
  // 0 <= begin <= end.
  std::int64_t begin = 0;
  // Where the next piece of the file begins; `size` for its last piece.
  std::int64_t end = 0;
  // The whole file (begin 0, end `size`), scanned from its start like any single file: the
  // scanner settles its form itself, and it never needs scanning again.
  bool whole = false;
  // Of a cut file: read once from its start, the same for all its pieces. Unused when `whole`.
  FileForm form;
  // No later piece of its entry follows (end == size).
  bool last = false;
};

// Where the piece stands.
struct PieceState {
  // Set by the queue under its lock, read by the worker without it.
  // Every earlier piece is written: the piece's units may go to the sink.
  std::atomic<bool> head{false};
  // It came next in line while its worker scanned it, and began elsewhere than the unit after the
  // piece before it: the worker stops at its next read or hand-over and the piece restarts at
  // `restartAt`.
  std::atomic<bool> rescan{false};
  // Written by the worker: the file offset the scan has reached, from `begin` on (past `end` while
  // the piece's last unit is read to its end), read by the queue for the progress.
  std::atomic<std::int64_t> scanned{0};

  // The queue's bookkeeping, only under its lock.
  // The slot holds a piece handed out and not yet released.
  bool inUse = false;
  // The entry is open and the assignment's range is set; false only for an entry's first piece,
  // until its worker opened the entry.
  bool opened = false;
  // Its worker has let go of it: the scan ended normally, by a failure, or the entry was stepped
  // over. Cleared again only when a piece nobody scans is restarted, or the slot handed out anew.
  bool done = false;
  // The entry is no existing file (done as well): nothing to write, nothing to report.
  bool skipped = false;
  // The entry's start was reported (a first piece only, once).
  bool announced = false;
  // It was done when it was found to begin inside a unit: restarted (no longer done), it waits for
  // the next worker that asks for work.
  bool queued = false;
  // Its worker waits to hand its units over until nothing holds the writer.
  bool handing = false;
  // Valid while `rescan` is set: where the piece is to be scanned again from.
  std::int64_t restartAt = 0;
  // Why the scan failed (opening or reading the entry); set together with `done`.
  std::exception_ptr error;
};

struct Piece {
  PieceAssignment work;
  PieceOutput output;
  PieceState state;

  // The slot takes the piece `key`, nothing of its last use left; `head` when every earlier
  // piece is already written.
  void HandOut(const PieceKey& key, bool head);
  // The piece began inside a unit: what it found is dropped and it is scanned again from `at`,
  // where the unit after the piece before it begins.
  void Restart(std::int64_t at);
};

}  // namespace lumvex
