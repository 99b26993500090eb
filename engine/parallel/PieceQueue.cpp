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
      sink_(sink),
      found_(found),
      options_(options),
      count_(source.Count()),
      cutBuffer_(kCutBufferSize) {
  options_.inFlight = std::max<std::size_t>(options_.inFlight, 1);
  options_.capacity = std::max<std::size_t>(options_.capacity, 1);
  options_.pieceSize = std::max<std::int64_t>(options_.pieceSize, 1);
  // One slot more than the pieces in flight: kept for the piece next in line. Each slot's line
  // buffer is reserved whole: grown by doubling it would copy its lines at each step and touch
  // about twice the memory (and the pages' faults) before it settles.
  for (std::size_t i = 0; i <= options_.inFlight; ++i) {
    slots_.push_back(std::make_unique<Piece>());
    slots_.back()->out.reserve(options_.capacity);
    if (found_ != nullptr) slots_.back()->found = FoundKeywords(found_->Size());
  }
  finished_ = count_ == 0;
}

Piece* PieceQueue::Next() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return nullptr;
    // A piece to scan again is the one next in line.
    for (const auto& slot : slots_) {
      if (slot->inUse && slot->queued) {
        slot->queued = false;
        return slot.get();
      }
    }
    const bool haveCut = !cuts_.empty();
    const bool haveEntry = nextEntry_ < count_;
    if (!haveCut && !haveEntry && opening_ == 0) return nullptr;
    // The earliest work first: a big file's pieces before the entries that follow it.
    if (haveCut && (!haveEntry || cuts_.begin()->first < nextEntry_)) {
      auto& [entry, cut] = *cuts_.begin();
      if (Piece* piece = FreeSlot({entry, cut.nextIndex})) {
        Take(*piece, {entry, cut.nextIndex});
        CutPiece(cut, *piece);
        if (piece->last) cuts_.erase(cuts_.begin());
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
    workers_.wait(lock);
  }
}

// A free slot, the spare one only for the piece next in line: whatever the pieces after it hold,
// it can run, so the scan always moves on.
Piece* PieceQueue::FreeSlot(const PieceKey& key) {
  if (inUse_ >= options_.inFlight && !(inUse_ == options_.inFlight && key == head_)) return nullptr;
  for (const auto& slot : slots_) {
    if (!slot->inUse) return slot.get();
  }
  return nullptr;
}

void PieceQueue::Take(Piece& piece, const PieceKey& key) {
  ++inUse_;
  piece.key = key;
  piece.inUse = true;
  piece.file.reset();
  piece.size = piece.begin = piece.end = piece.next = piece.lines = 0;
  piece.whole = piece.last = false;
  piece.form = FileForm();
  piece.out.clear();
  piece.units.clear();
  piece.found.Clear();
  piece.lineOpen = false;
  piece.rescan.store(false, std::memory_order_relaxed);
  piece.opened = piece.done = piece.skipped = piece.announced = piece.queued = false;
  piece.error = nullptr;
  piece.scanned.store(0, std::memory_order_relaxed);
  piece.head.store(key == head_, std::memory_order_relaxed);
}

void PieceQueue::CutPiece(Cut& cut, Piece& piece) {
  piece.file = cut.file;
  piece.size = cut.size;
  piece.form = cut.form;
  // Where the units of the piece next in line begin is known: no guess is needed.
  piece.begin = piece.key == head_ ? headBegin_ : cut.next;
  const std::int64_t nominal = cut.next + options_.pieceSize;
  // A short remainder is not worth a piece of its own.
  if (cut.size - nominal < options_.pieceSize / 2) {
    piece.end = cut.size;
  } else {
    piece.end = PieceCutter::LineStartAtOrAfter(*cut.file, cut.size, nominal, options_.pieceSize,
                                                cutBuffer_, cut.form);
  }
  piece.end = std::max(piece.end, piece.begin);
  piece.last = piece.end >= cut.size;
  piece.opened = true;
  piece.scanned.store(piece.begin, std::memory_order_relaxed);
  cut.next = piece.end;
  ++cut.nextIndex;
}

void PieceQueue::Opened(Piece& piece, std::unique_ptr<InputFile> file, std::int64_t size,
                        const std::optional<FileForm>& form) {
  std::lock_guard lock(mutex_);
  --opening_;
  if (form && size >= options_.splitAt && !stopping_) {
    Cut& cut = cuts_[piece.key.entry];
    cut.file = std::move(file);
    cut.size = size;
    cut.form = *form;
    CutPiece(cut, piece);
    if (piece.last) cuts_.erase(piece.key.entry);
  } else {
    piece.file = std::move(file);
    piece.whole = piece.last = piece.opened = true;
    piece.size = piece.end = size;
  }
  if (piece.key == head_) Announce(piece);
  workers_.notify_all();
}

void PieceQueue::Skip(Piece& piece) {
  std::lock_guard lock(mutex_);
  --opening_;
  piece.skipped = piece.done = true;
  if (piece.key == head_) Advance();
  workers_.notify_all();
}

bool PieceQueue::Complete(Piece& piece, const ScanResult& result) {
  std::lock_guard lock(mutex_);
  if (ScanAgain(piece)) return false;
  piece.next = result.next;
  piece.lines = result.lines;
  piece.done = true;
  if (piece.key < head_) {
    Release(piece);  // its entry failed at an earlier piece
  } else if (piece.key == head_) {
    Advance();
  }
  return true;
}

bool PieceQueue::Fail(Piece& piece, std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  // A piece that began inside a unit may fail where the right scan would not (the file changed).
  if (!stopping_ && ScanAgain(piece)) return false;
  if (!piece.opened) --opening_;
  cuts_.erase(piece.key.entry);
  TakeBackLine(piece);  // the scanner gave it up already unless the failure came from elsewhere
  piece.error = std::move(error);
  piece.done = true;
  if (piece.key < head_) {
    Release(piece);
  } else if (piece.key == head_) {
    Advance();
  }
  workers_.notify_all();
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
  if (!piece.rescan.load(std::memory_order_relaxed)) return false;
  piece.rescan.store(false, std::memory_order_relaxed);
  piece.begin = piece.restartAt;
  piece.end = std::max(piece.end, piece.begin);
  piece.out.clear();
  piece.units.clear();
  piece.found.Clear();
  piece.scanned.store(piece.begin, std::memory_order_relaxed);
  return true;
}

// The piece has come next in line: its units are the file's when it began where the unit after
// the last one of the piece before it begins. Otherwise it is scanned again from there: false.
bool PieceQueue::CheckStart(Piece& piece) {
  if (piece.key.index == 0 || piece.begin == headBegin_) return true;
  ++rescanned_;
  if (piece.done) {
    // Its worker has let go of it: it is scanned again as a piece handed out anew.
    piece.begin = headBegin_;
    piece.end = std::max(piece.end, piece.begin);
    piece.done = false;
    piece.error = nullptr;
    piece.out.clear();
    piece.units.clear();
    piece.found.Clear();
    piece.scanned.store(piece.begin, std::memory_order_relaxed);
    piece.queued = true;
  } else {
    // Its worker stops at its next read or hand-over and scans it again from there; the range
    // it reads is its own until then.
    piece.restartAt = headBegin_;
    piece.rescan.store(true, std::memory_order_relaxed);
  }
  workers_.notify_all();
  return false;
}

void PieceQueue::AbandonLine(Piece& piece) {
  std::lock_guard lock(mutex_);
  TakeBackLine(piece);
}

// Drops the piece's unfinished unit, taking back the part of it that reached the sink. A failure
// to take it back ends the scan like a failed write.
void PieceQueue::TakeBackLine(Piece& piece) {
  piece.out.resize(piece.units.empty() ? 0 : piece.units.back().end);
  if (!piece.lineOpen) return;
  piece.lineOpen = false;
  try {
    sink_.AbandonLine();
  } catch (...) {
    FatalLocked(std::current_exception());
  }
}

void PieceQueue::Hand(Piece& piece, bool wait) {
  std::unique_lock lock(mutex_);
  if (piece.lineOpen) {
    // The rest of a line part of which reached the sink; after a stop the scanner takes the
    // line back instead.
    workers_.wait(lock, [&] { return fatal_ || stopping_ || holds_ == 0; });
    if (fatal_ || stopping_ || !WriteOut(piece)) throw StopScan{};
    return;
  }
  if (wait) {
    workers_.wait(lock, [&] {
      return stopping_ || piece.key < head_ || piece.rescan.load(std::memory_order_relaxed) ||
             (holds_ == 0 && piece.head.load(std::memory_order_relaxed));
    });
  }
  // A piece behind the head belongs to an entry that failed earlier: its units are not wanted.
  if (stopping_ || piece.key < head_ || piece.rescan.load(std::memory_order_relaxed)) {
    throw StopScan{};
  }
  if (holds_ > 0 || !piece.head.load(std::memory_order_relaxed)) return;
  if (!WriteOut(piece)) throw StopScan{};
}

void PieceQueue::Hold(bool held) {
  std::lock_guard lock(mutex_);
  if (held) {
    ++holds_;
    return;
  }
  --holds_;
  Advance();  // what was completed meanwhile
  workers_.notify_all();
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
    if (!piece->head.load(std::memory_order_relaxed)) {
      piece->head.store(true, std::memory_order_relaxed);
      if (piece->opened && !CheckStart(*piece)) return;
    }
    if (!piece->skipped && (piece->opened || piece->done)) Announce(*piece);
    if (!piece->done) {
      workers_.notify_all();  // it may wait to hand its lines over
      return;
    }
    if (!piece->skipped && !WriteOut(*piece)) return;
    if (found_ != nullptr) found_->Merge(piece->found);
    if (piece->error) {
      Push({ScanEvent::kFailed, head_.entry, entryMatches_, piece->error});
      // The entry's later pieces have nothing to say; those still running are let go when done.
      for (const auto& slot : slots_) {
        if (slot->inUse && slot.get() != piece && slot->key.entry == head_.entry && slot->done) {
          Release(*slot);
        }
      }
      NextEntry();
      ++holds_;  // until the caller has heard of the failure: it may end the scan here
    } else if (piece->skipped) {
      NextEntry();
    } else if (piece->last) {
      Push({ScanEvent::kFinished, head_.entry, entryMatches_, nullptr});
      NextEntry();
    } else {
      entryDone_ = piece->end;
      entryLines_ += piece->lines;
      headBegin_ = piece->next;
      ++head_.index;
    }
    Release(*piece);
  }
}

// Hands the piece's units to the sink; false when the sink failed, which ends the scan.
bool PieceQueue::WriteOut(Piece& piece) {
  try {
    const std::string_view out(piece.out);
    std::size_t from = 0;
    for (const Piece::Unit& unit : piece.units) {
      if (!piece.lineOpen) sink_.StartLine(unit.encoding, OriginOf(unit.line));
      if (unit.end > from) sink_.Write(out.substr(from, unit.end - from));
      sink_.EndLine();
      piece.lineOpen = false;
      ++entryMatches_;
      ++written_;
      from = unit.end;
    }
    if (from < out.size()) {
      if (!piece.lineOpen) sink_.StartLine(piece.openEncoding, OriginOf(piece.openLine));
      sink_.Write(out.substr(from));
      piece.lineOpen = true;
    }
    piece.out.clear();
    piece.units.clear();
    return true;
  } catch (...) {
    FatalLocked(std::current_exception());
    return false;
  }
}

// Where a unit of the head piece begins on line `line` of the piece comes from.
UnitOrigin PieceQueue::OriginOf(std::int64_t line) {
  if (!entryNamed_) {
    entryName_ = source_.Path(head_.entry);
    entryNamed_ = true;
  }
  UnitOrigin origin;
  origin.input = head_.entry;
  origin.name = entryName_;
  origin.line = entryLines_ + line;
  return origin;
}

void PieceQueue::NextEntry() {
  head_ = {head_.entry + 1, 0};
  headBegin_ = 0;
  entryDone_ = 0;
  entryMatches_ = 0;
  entryLines_ = 0;
  entryNamed_ = false;
}

Piece* PieceQueue::Find(const PieceKey& key) {
  for (const auto& slot : slots_) {
    if (slot->inUse && slot->key == key) return slot.get();
  }
  return nullptr;
}

void PieceQueue::Announce(Piece& piece) {
  if (piece.announced || piece.key.index != 0) return;
  piece.announced = true;
  Push({ScanEvent::kStarted, piece.key.entry, 0, nullptr});
}

void PieceQueue::Release(Piece& piece) {
  piece.inUse = false;
  piece.file.reset();
  --inUse_;
  workers_.notify_all();
}

// The caller collects events when it wakes to ask whether to go on; only a failure wakes it at
// once, since the writer waits for its answer. Waking it for every file would cost a switch of
// threads per file, which many small files feel.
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
  if (const Piece* piece = Find(head_); piece != nullptr && piece->opened) {
    done = std::max(done, piece->scanned.load(std::memory_order_relaxed));
  }
  return {head_.entry, done};
}

void PieceQueue::Stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  workers_.notify_all();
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
  workers_.notify_all();
  caller_.notify_all();
}

std::exception_ptr PieceQueue::FatalError() {
  std::lock_guard lock(mutex_);
  return fatal_;
}

std::int64_t PieceQueue::Written() {
  std::lock_guard lock(mutex_);
  return written_;
}

std::int64_t PieceQueue::Rescanned() {
  std::lock_guard lock(mutex_);
  return rescanned_;
}

}  // namespace lumvex
