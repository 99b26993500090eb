#pragma once
// PieceQueue: where the workers of a parallel scan meet. It hands out pieces in the order of the
// output (whole files, or ranges of a few MiB of a big one), takes back each piece's matching
// units and has its OrderedWriter pass them to the sink only once every earlier piece is written,
// and tells the calling thread what happened, in that same order. The sink learns each unit's
// origin: its entry, the entry's name and its line in the whole file.
//
// A piece of a big file begins just after a line break, which is where a unit begins unless the
// break lies in a quoted field of a record. Each piece is scanned as if a unit began there and
// says where the unit after its last one begins; when a piece comes next in line and the piece
// before it ended elsewhere, its units are dropped and it is scanned again from there. So
// records that span pieces come out as one thread would cut them, and the pieces still run in
// parallel wherever the guess was right (nearly always: see PieceCutter).
//
// Memory stays bounded: at most `inFlight` pieces are in flight (one more for the piece next in
// line, so it can always run), and a piece whose lines outgrow `capacity` waits until it is
// next, then writes straight through. Such a piece would keep the others waiting behind it, so
// the pieces cut after it are made short enough for their lines to fit (a search that writes a
// third of what it reads still runs on every worker). Nothing is written while the calling thread
// holds the writer (while it asks whether to go on) nor once Stop() was called; a line part of
// which already reached the sink when the scan stops is taken back there, so no half line is left.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/parallel/AdaptiveMutex.h"
#include "engine/parallel/OrderedWriter.h"
#include "engine/parallel/Piece.h"
#include "engine/parallel/ScanSource.h"
#include "engine/scan/FileForm.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

struct PieceOptions {
  std::size_t inFlight = 0;           // pieces at once (0: twice the workers, at least 1)
  std::size_t capacity = 1 << 20;     // bytes of lines a piece holds before it waits
  std::size_t flushSize = 64 * 1024;  // the piece next in line hands its lines over in batches
  std::int64_t pieceSize = 4 << 20;   // the length of a piece of a big file
  // A piece that finds more than half of `capacity` in lines makes the pieces cut after it short
  // enough for lines as dense to fill half of it, down to this, so they fit while they wait.
  std::int64_t shortestPiece = 256 << 10;
  std::int64_t splitAt = 8 << 20;  // a file this big is cut into pieces
};

// What the calling thread hears about an entry.
struct ScanEvent {
  enum Kind { kStarted, kFinished, kFailed };
  Kind kind = kStarted;
  std::size_t entry = 0;
  std::int64_t matches = 0;
  std::exception_ptr error;
};

// Thrown through the scanner to end a piece at once when the scan stops, the sink failed or the
// piece must be scanned again.
struct StopScan {};

class PieceQueue {
 public:
  using Clock = std::chrono::steady_clock;

  // With `found`, the keywords the written units hold are marked there (see PieceOutput::found).
  PieceQueue(ScanSource& source, MatchSink& sink, const PieceOptions& options,
             FoundKeywords* found = nullptr);

  // ---- workers
  // The next piece to scan, waiting for room; null once nothing is left or the scan stops. A
  // piece that is not `opened` is a whole entry, to be opened and then passed to Opened().
  Piece* Next();
  // The entry is open: cuts it into pieces when `form` is set and the file big enough, this
  // piece being the first; otherwise the piece is the whole file.
  void Opened(Piece& piece, std::unique_ptr<InputFile> file, std::int64_t size,
              const std::optional<FileForm>& form);
  void Skip(Piece& piece);
  // The three ways a piece's scan ends. Each answers false when the piece must be scanned again
  // (from its new `begin`, its units dropped) instead.
  // It ran to the end of its range.
  bool Complete(Piece& piece, const ScanResult& result);
  // Opening or reading failed; the entry's later pieces are dropped, and nothing more is written
  // until the caller let go of the writer (see Hold).
  bool Fail(Piece& piece, std::exception_ptr error);
  // The scan stopped: the piece's units are dropped, and a unit part of which already reached
  // the sink is taken back there.
  bool Abandon(Piece& piece);
  // From the piece's sink: the line part of which reached the sink is taken back there.
  void AbandonLine(Piece& piece);
  // From the piece's sink: hands its lines to the writer when it is next in line, with `wait`
  // waiting until it is. Throws StopScan when the scan stops.
  void Hand(Piece& piece, bool wait);
  bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
  // The line end a piece's sink finishes each unit with, or none (see MatchSink::UnitEnd).
  std::string_view UnitEnd() const { return writer_.UnitEnd(); }
  // A worker's own UnitFields, or null (see MatchSink::Fields).
  std::unique_ptr<UnitFields> Fields() const { return writer_.Fields(); }

  // ---- the calling thread
  // Waits until something happened or `deadline`; appends the events. True once all is over.
  bool Wait(Clock::time_point deadline, std::vector<ScanEvent>& events);
  // The entry being written and the bytes of it done.
  std::pair<std::size_t, std::int64_t> Progress();
  void Stop();
  // While held, nothing is written, so the output stands still while the caller decides whether
  // to stop: a stop then takes effect exactly where the output stood. A failed entry holds the
  // writer by itself; the caller lets go once it has heard of the failure and goes on. A hold
  // first lets a worker that waits for the writer and may go on have its turn: a caller asking
  // again at once (no pump interval) would otherwise take the writer back before it woke, every
  // time, and the scan would never end.
  void Hold(bool held);
  // Ends the scan with `error`, also from a worker.
  void Fatal(std::exception_ptr error);
  std::exception_ptr FatalError();
  // Matching units written in all.
  std::int64_t Written();
  // Pieces found to begin inside a unit, and scanned again.
  std::int64_t Rescanned();
  // Pieces cut from big files.
  std::int64_t PiecesCut();

 private:
  struct Cut {
    std::shared_ptr<InputFile> file;
    std::int64_t size = 0;
    std::int64_t next = 0;  // where the next piece begins
    FileForm form;
    std::size_t nextIndex = 0;
  };

  Piece* FreeSlot(const PieceKey& key);
  void Take(Piece& piece, const PieceKey& key);
  void CutPiece(Cut& cut, Piece& piece);
  void Outgrown(const Piece& piece);
  void Fit(std::int64_t scanned, std::size_t found);
  Piece* Find(const PieceKey& key);
  void Advance();
  bool WriteOut(Piece& piece);
  void TakeBackLine(Piece& piece);
  bool CheckStart(Piece& piece);
  bool ScanAgain(Piece& piece);
  void NextEntry();
  void Announce(Piece& piece);
  void Release(Piece& piece);
  void Push(ScanEvent event);
  void FatalLocked(std::exception_ptr error);
  // Workers that sleep are woken only when someone sleeps, and only those the change concerns:
  // with many small files, waking every waiting worker for each file that ended had them all
  // queue on the lock to find nothing for them, most of the run's time on many cores.
  void WakeIdle(bool all);
  void WakeHanders();
  void WakeAll();
  template <typename Ready>
  void WaitToHand(std::unique_lock<AdaptiveMutex>& lock, Piece& piece, Ready ready) {
    ++handWaiting_;
    piece.state.handing = true;
    workers_.wait(lock, ready);
    piece.state.handing = false;
    --handWaiting_;
    caller_.notify_all();  // a hold may wait for this worker's turn
  }
  bool HanderMayGoOn();
  bool MayBeScannedAgain() const;

  ScanSource& source_;
  // Under the lock, as the rest below.
  OrderedWriter writer_;
  PieceOptions options_;
  std::size_t count_;

  AdaptiveMutex mutex_;
  // Workers waiting to hand their lines over, and those waiting for a piece (in Next).
  std::condition_variable_any workers_;
  std::condition_variable_any idle_;
  int handWaiting_ = 0;
  int idleWaiting_ = 0;
  std::condition_variable_any caller_;
  std::vector<std::unique_ptr<Piece>> slots_;
  std::size_t inUse_ = 0;
  std::size_t nextEntry_ = 0;        // the first entry not yet handed out
  std::size_t opening_ = 0;          // entries handed out and not yet opened
  std::map<std::size_t, Cut> cuts_;  // big files with pieces still to hand out, by entry
  std::vector<char> cutBuffer_;
  PieceKey head_;               // the piece next in line
  std::int64_t headBegin_ = 0;  // where its units begin, the piece before it being written
  std::int64_t entryDone_ = 0;  // bytes of the head's entry written
  std::int64_t rescanned_ = 0;
  std::int64_t pieceLength_ = 0;  // of the pieces cut next (see PieceOptions::shortestPiece)
  std::int64_t piecesCut_ = 0;
  std::vector<ScanEvent> events_;
  bool finished_ = false;
  int holds_ = 0;  // while above 0 nothing is written
  std::atomic<bool> stopping_{false};
  std::exception_ptr fatal_;
};

}  // namespace lumvex
