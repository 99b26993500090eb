#include "engine/parallel/PieceQueue.h"

#include <algorithm>
#include <string_view>

#include "engine/parallel/PieceCutter.h"

namespace lumvex {

namespace {

constexpr std::size_t kCutBufferSize = 16 * 1024;

}  // namespace

PieceQueue::PieceQueue(ScanSource& source, MatchSink& sink, const PieceOptions& options,
                       FoundKeywords* found)
    : source_(source),
      writer_(sink, source, found),
      options_(options),
      count_(source.Count()),
      cutBuffer_(kCutBufferSize) {
  options_.inFlight = std::max<std::size_t>(options_.inFlight, 1);
  options_.capacity = std::max<std::size_t>(options_.capacity, 1);
  options_.pieceSize = std::max<std::int64_t>(options_.pieceSize, 1);
  options_.shortestPiece = std::clamp<std::int64_t>(options_.shortestPiece, 1, options_.pieceSize);
  pieceLength_ = options_.pieceSize;
  // One slot more than the pieces in flight: kept for the piece next in line. Each slot's line
  // buffer is reserved whole: grown by doubling it would copy its lines at each step and touch
  // about twice the memory (and the pages' faults) before it settles.
  for (std::size_t i = 0; i <= options_.inFlight; ++i) {
    slots_.push_back(std::make_unique<Piece>());
    slots_.back()->output.out.reserve(options_.capacity + writer_.UnitEnd().size());
    if (found != nullptr) slots_.back()->output.found = FoundKeywords(found->Size());
  }
  finished_ = count_ == 0;
}

Piece* PieceQueue::Next() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return nullptr;
    // A piece to scan again is the one next in line.
    for (const auto& slot : slots_) {
      if (slot->state.inUse && slot->state.queued) {
        slot->state.queued = false;
        return slot.get();
      }
    }
    const bool haveCut = !cuts_.empty();
    const bool haveEntry = nextEntry_ < count_;
    if (!haveCut && !haveEntry && opening_ == 0 && !MayBeScannedAgain()) return nullptr;
    // The earliest work first: a big file's pieces before the entries that follow it.
    if (haveCut && (!haveEntry || cuts_.begin()->first < nextEntry_)) {
      auto& [entry, cut] = *cuts_.begin();
      if (Piece* piece = FreeSlot({entry, cut.nextIndex})) {
        Take(*piece, {entry, cut.nextIndex});
        CutPiece(cut, *piece);
        if (piece->work.last) cuts_.erase(cuts_.begin());
        return piece;
      }
    } else if (haveEntry) {
      if (Piece* piece = FreeSlot({nextEntry_, 0})) {
        Take(*piece, {nextEntry_, 0});
        ++nextEntry_;
        ++opening_;
        return piece;
      }
    }
    ++idleWaiting_;
    idle_.wait(lock);
    --idleWaiting_;
  }
}

// A free slot, the spare one only for the piece next in line: whatever the pieces after it hold,
// it can run, so the scan always moves on.
Piece* PieceQueue::FreeSlot(const PieceKey& key) {
  if (inUse_ >= options_.inFlight && !(inUse_ == options_.inFlight && key == head_)) return nullptr;
  for (const auto& slot : slots_) {
    if (!slot->state.inUse) return slot.get();
  }
  return nullptr;
}

void PieceQueue::Take(Piece& piece, const PieceKey& key) {
  ++inUse_;
  piece.HandOut(key, key == head_);
}

void PieceQueue::CutPiece(Cut& cut, Piece& piece) {
  piece.work.file = cut.file;
  piece.work.size = cut.size;
  piece.work.form = cut.form;
  // Where the units of the piece next in line begin is known: no guess is needed.
  piece.work.begin = piece.work.key == head_ ? headBegin_ : cut.next;
  // The first pieces in flight are cut before any has told how much it finds: shorter ones keep
  // their lines within their buffers whatever the search writes.
  const std::int64_t length =
      piecesCut_ < static_cast<std::int64_t>(options_.inFlight)
          ? std::max(options_.shortestPiece, std::min(pieceLength_, options_.pieceSize / 4))
          : pieceLength_;
  const std::int64_t nominal = cut.next + length;
  // A short remainder is not worth a piece of its own.
  if (cut.size - nominal < length / 2) {
    piece.work.end = cut.size;
  } else {
    piece.work.end = PieceCutter::LineStartAtOrAfter(*cut.file, cut.size, nominal,
                                                     options_.pieceSize, cutBuffer_, cut.form);
  }
  piece.work.end = std::max(piece.work.end, piece.work.begin);
  piece.work.last = piece.work.end >= cut.size;
  piece.state.opened = true;
  piece.state.scanned.store(piece.work.begin, std::memory_order_relaxed);
  cut.next = piece.work.end;
  ++cut.nextIndex;
  ++piecesCut_;
}

void PieceQueue::Opened(Piece& piece, std::unique_ptr<InputFile> file, std::int64_t size,
                        const std::optional<FileForm>& form) {
  // Made before the lock is taken: its allocation need not hold the other workers.
  std::shared_ptr<InputFile> shared = std::move(file);
  std::lock_guard lock(mutex_);
  --opening_;
  if (form && size >= options_.splitAt && !stopping_) {
    Cut& cut = cuts_[piece.work.key.entry];
    cut.file = std::move(shared);
    cut.size = size;
    cut.form = *form;
    CutPiece(cut, piece);
    if (piece.work.last) cuts_.erase(piece.work.key.entry);
  } else {
    piece.work.file = std::move(shared);
    piece.work.whole = piece.work.last = piece.state.opened = true;
    piece.work.size = piece.work.end = size;
  }
  if (piece.work.key == head_) Announce(piece);
  if (form || (nextEntry_ >= count_ && cuts_.empty() && opening_ == 0)) WakeIdle(true);
}

void PieceQueue::Skip(Piece& piece) {
  std::lock_guard lock(mutex_);
  --opening_;
  piece.state.skipped = piece.state.done = true;
  if (piece.work.key == head_) Advance();
  WakeAll();
}

bool PieceQueue::Complete(Piece& piece, const ScanResult& result) {
  std::lock_guard lock(mutex_);
  if (ScanAgain(piece)) return false;
  piece.output.next = result.next;
  piece.output.lines = result.lines;
  piece.state.done = true;
  if (!piece.work.whole) Fit(piece.work.end - piece.work.begin, piece.output.foundBytes);
  if (piece.work.key < head_) {
    Release(piece);  // its entry failed at an earlier piece
  } else if (piece.work.key == head_) {
    Advance();
  }
  return true;
}

bool PieceQueue::Fail(Piece& piece, std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  // A piece that began inside a unit may fail where the right scan would not (the file changed).
  if (!stopping_ && ScanAgain(piece)) return false;
  if (!piece.state.opened) --opening_;
  cuts_.erase(piece.work.key.entry);
  TakeBackLine(piece);  // the scanner gave it up already unless the failure came from elsewhere
  piece.state.error = std::move(error);
  piece.state.done = true;
  if (piece.work.key < head_) {
    Release(piece);
  } else if (piece.work.key == head_) {
    Advance();
  }
  WakeAll();
  return true;
}

bool PieceQueue::Abandon(Piece& piece) {
  std::lock_guard lock(mutex_);
  if (!stopping_ && ScanAgain(piece)) return false;
  TakeBackLine(piece);
  Release(piece);
  return true;
}

// When the piece was found to begin inside a unit, makes it ready to be scanned again from its
// new begin by the worker that has it: true then.
bool PieceQueue::ScanAgain(Piece& piece) {
  if (!piece.state.rescan.load(std::memory_order_relaxed)) return false;
  piece.state.rescan.store(false, std::memory_order_relaxed);
  piece.Restart(piece.state.restartAt);
  return true;
}

// The piece has come next in line: its units are the file's when it began where the unit after
// the last one of the piece before it begins. Otherwise it is scanned again from there: false.
bool PieceQueue::CheckStart(Piece& piece) {
  if (piece.work.key.index == 0 || piece.work.begin == headBegin_) return true;
  ++rescanned_;
  if (piece.state.done) {
    // Its worker has let go of it: it is scanned again as a piece handed out anew.
    piece.Restart(headBegin_);
    piece.state.done = false;
    piece.state.error = nullptr;
    piece.state.queued = true;
  } else {
    // Its worker stops at its next read or hand-over and scans it again from there; the range
    // it reads is its own until then.
    piece.state.restartAt = headBegin_;
    piece.state.rescan.store(true, std::memory_order_relaxed);
  }
  WakeAll();
  return false;
}

void PieceQueue::AbandonLine(Piece& piece) {
  std::lock_guard lock(mutex_);
  TakeBackLine(piece);
}

// Drops the piece's unfinished unit, taking back the part of it that reached the sink. A failure
// to take it back ends the scan like a failed write.
void PieceQueue::TakeBackLine(Piece& piece) {
  try {
    writer_.TakeBack(piece.output);
  } catch (...) {
    FatalLocked(std::current_exception());
  }
}

void PieceQueue::Hand(Piece& piece, bool wait) {
  std::unique_lock lock(mutex_);
  if (piece.output.lineOpen) {
    // The rest of a line part of which reached the sink; after a stop the scanner takes the
    // line back instead.
    WaitToHand(lock, piece, [&] { return fatal_ || stopping_ || holds_ == 0; });
    if (fatal_ || stopping_ || !WriteOut(piece)) throw StopScan{};
    return;
  }
  if (wait) {
    if (!piece.state.head.load(std::memory_order_relaxed)) Outgrown(piece);
    WaitToHand(lock, piece, [&] {
      return stopping_ || piece.work.key < head_ ||
             piece.state.rescan.load(std::memory_order_relaxed) ||
             (holds_ == 0 && piece.state.head.load(std::memory_order_relaxed));
    });
  }
  // A piece behind the head belongs to an entry that failed earlier: its units are not wanted.
  if (stopping_ || piece.work.key < head_ || piece.state.rescan.load(std::memory_order_relaxed)) {
    throw StopScan{};
  }
  if (holds_ > 0 || !piece.state.head.load(std::memory_order_relaxed)) return;
  if (!WriteOut(piece)) throw StopScan{};
}

// The piece's lines filled its buffer before its end, and it waits.
void PieceQueue::Outgrown(const Piece& piece) {
  Fit(piece.state.scanned.load(std::memory_order_relaxed) - piece.work.begin,
      piece.output.foundBytes);
}

// A piece found `found` bytes of lines in `scanned` bytes: when that is more than half a buffer,
// the pieces cut from now on are short enough for lines as dense to fill half a buffer.
void PieceQueue::Fit(std::int64_t scanned, std::size_t found) {
  const std::size_t half = options_.capacity / 2;
  if (scanned <= 0 || found <= half) return;
  const auto fit = static_cast<std::int64_t>(static_cast<double>(scanned) * half / found);
  pieceLength_ = std::max(options_.shortestPiece, std::min(pieceLength_, fit));
}

void PieceQueue::Hold(bool held) {
  std::unique_lock lock(mutex_);
  if (held) {
    caller_.wait(lock, [&] { return stopping_ || holds_ > 0 || !HanderMayGoOn(); });
    ++holds_;
    return;
  }
  --holds_;
  Advance();  // what was completed meanwhile
  WakeAll();
}

// A worker waits to hand units over that it could hand over once nothing holds the writer: the
// rest of an open line, or the head's units.
bool PieceQueue::HanderMayGoOn() {
  for (const auto& slot : slots_) {
    const PieceState& state = slot->state;
    if (state.inUse && state.handing &&
        (slot->output.lineOpen || state.head.load(std::memory_order_relaxed))) {
      return true;
    }
  }
  return false;
}

// Writes the pieces that are done, in order, until one still runs or is not handed out yet.
void PieceQueue::Advance() {
  while (!stopping_ && holds_ == 0) {
    if (head_.entry >= count_) {
      finished_ = true;
      caller_.notify_all();
      return;
    }
    Piece* piece = Find(head_);
    if (piece == nullptr) return;
    if (!piece->state.head.load(std::memory_order_relaxed)) {
      piece->state.head.store(true, std::memory_order_relaxed);
      if (piece->state.opened && !CheckStart(*piece)) return;
    }
    if (!piece->state.skipped && (piece->state.opened || piece->state.done)) Announce(*piece);
    if (!piece->state.done) {
      WakeHanders();  // it may wait to hand its lines over
      return;
    }
    if (!piece->state.skipped && !WriteOut(*piece)) return;
    writer_.Finished(piece->output);
    if (piece->state.error) {
      Push({ScanEvent::kFailed, head_.entry, writer_.EntryWritten(), piece->state.error});
      // The entry's later pieces have nothing to say; those still running are let go when done.
      for (const auto& slot : slots_) {
        if (slot->state.inUse && slot.get() != piece && slot->work.key.entry == head_.entry &&
            slot->state.done) {
          Release(*slot);
        }
      }
      NextEntry();
      ++holds_;  // until the caller has heard of the failure: it may end the scan here
    } else if (piece->state.skipped) {
      NextEntry();
    } else if (piece->work.last) {
      Push({ScanEvent::kFinished, head_.entry, writer_.EntryWritten(), nullptr});
      NextEntry();
    } else {
      entryDone_ = piece->work.end;
      headBegin_ = piece->output.next;
      writer_.NextPiece(piece->output);
      ++head_.index;
    }
    Release(*piece);
  }
}

// Hands the piece's units to the sink; false when the sink failed, which ends the scan.
bool PieceQueue::WriteOut(Piece& piece) {
  try {
    writer_.Write(piece.output);
    return true;
  } catch (...) {
    FatalLocked(std::current_exception());
    return false;
  }
}

void PieceQueue::NextEntry() {
  head_ = {head_.entry + 1, 0};
  headBegin_ = 0;
  entryDone_ = 0;
  writer_.NextEntry();
}

Piece* PieceQueue::Find(const PieceKey& key) {
  for (const auto& slot : slots_) {
    if (slot->state.inUse && slot->work.key == key) return slot.get();
  }
  return nullptr;
}

void PieceQueue::Announce(Piece& piece) {
  if (piece.state.announced || piece.work.key.index != 0) return;
  piece.state.announced = true;
  Push({ScanEvent::kStarted, piece.work.key.entry, 0, nullptr});
}

void PieceQueue::Release(Piece& piece) {
  piece.state.inUse = false;
  piece.work.file.reset();
  --inUse_;
  // One slot, for one worker; at the end, the workers kept for pieces to scan again may go.
  const bool end = cuts_.empty() && nextEntry_ >= count_ && opening_ == 0;
  WakeIdle(end && !MayBeScannedAgain());
  WakeHanders();
}

// A piece whose worker let go of it before it came next in line may yet be found to begin inside
// a unit, and then needs a worker to scan it again: while there is one, workers without work stay.
// Were they gone, the one left could wait for ever to hand over its lines behind it.
bool PieceQueue::MayBeScannedAgain() const {
  for (const auto& slot : slots_) {
    const PieceState& state = slot->state;
    if (state.inUse && state.done && slot->work.key.index != 0 &&
        !state.head.load(std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

// The caller collects events when it wakes to ask whether to go on; only a failure wakes it at
// once, since the writer waits for its answer. Waking it for every file would cost a switch of
// threads per file, which many small files feel.
void PieceQueue::WakeIdle(bool all) {
  if (idleWaiting_ == 0) return;
  if (all) {
    idle_.notify_all();
  } else {
    idle_.notify_one();
  }
}

void PieceQueue::WakeHanders() {
  if (handWaiting_ > 0) workers_.notify_all();
}

void PieceQueue::WakeAll() {
  WakeIdle(true);
  WakeHanders();
}

void PieceQueue::Push(ScanEvent event) {
  const bool failed = event.kind == ScanEvent::kFailed;
  events_.push_back(std::move(event));
  if (failed) caller_.notify_all();
}

bool PieceQueue::Wait(Clock::time_point deadline, std::vector<ScanEvent>& events) {
  std::unique_lock lock(mutex_);
  // A deadline already past takes what is there: a timed wait would still sleep for the timer's
  // slack (tens of microseconds), which the calling thread scanning alone would pay per file.
  if (Clock::now() < deadline) {
    caller_.wait_until(lock, deadline, [&] { return !events_.empty() || finished_; });
  }
  for (ScanEvent& event : events_) events.push_back(std::move(event));
  events_.clear();
  return finished_;
}

std::pair<std::size_t, std::int64_t> PieceQueue::Progress() {
  std::lock_guard lock(mutex_);
  std::int64_t done = entryDone_;
  if (const Piece* piece = Find(head_); piece != nullptr && piece->state.opened) {
    done = std::max(done, piece->state.scanned.load(std::memory_order_relaxed));
  }
  return {head_.entry, done};
}

void PieceQueue::Stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  WakeAll();
  caller_.notify_all();
}

void PieceQueue::Fatal(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  FatalLocked(std::move(error));
}

void PieceQueue::FatalLocked(std::exception_ptr error) {
  if (!fatal_) fatal_ = std::move(error);
  stopping_ = true;
  finished_ = true;
  WakeAll();
  caller_.notify_all();
}

std::exception_ptr PieceQueue::FatalError() {
  std::lock_guard lock(mutex_);
  return fatal_;
}

std::int64_t PieceQueue::Written() {
  std::lock_guard lock(mutex_);
  return writer_.Written();
}

std::int64_t PieceQueue::PiecesCut() {
  std::lock_guard lock(mutex_);
  return piecesCut_;
}

std::int64_t PieceQueue::Rescanned() {
  std::lock_guard lock(mutex_);
  return rescanned_;
}

}  // namespace lumvex
