#include "engine/parallel/PieceQueue.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/find/ByteFinder.h"
#include "engine/parallel/PieceCutter.h"

namespace lumvex {

namespace {

constexpr std::size_t kCutBufferSize = 16 * 1024;

}  // namespace

PieceQueue::PieceQueue(ScanSource& source, MatchSink& sink, const PieceOptions& options)
    : source_(source),
      sink_(sink),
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
  }
  finished_ = count_ == 0;
}

Piece* PieceQueue::Next() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return nullptr;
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
  piece.begin = piece.end = 0;
  piece.whole = piece.last = false;
  piece.utf16.reset();
  piece.out.clear();
  piece.lineOpen = false;
  piece.opened = piece.done = piece.skipped = piece.announced = false;
  piece.error = nullptr;
  piece.scanned.store(0, std::memory_order_relaxed);
  piece.head.store(key == head_, std::memory_order_relaxed);
}

void PieceQueue::CutPiece(Cut& cut, Piece& piece) {
  piece.file = cut.file;
  piece.utf16 = cut.utf16;
  piece.begin = cut.next;
  const std::int64_t nominal = cut.next + options_.pieceSize;
  // A short remainder is not worth a piece of its own.
  if (cut.size - nominal < options_.pieceSize / 2) {
    piece.end = cut.size;
  } else {
    piece.end = PieceCutter::LineStartAtOrAfter(*cut.file, cut.size, nominal, options_.pieceSize,
                                                cutBuffer_, cut.utf16);
  }
  piece.last = piece.end >= cut.size;
  piece.opened = true;
  piece.scanned.store(piece.begin, std::memory_order_relaxed);
  cut.next = piece.end;
  ++cut.nextIndex;
}

void PieceQueue::Opened(Piece& piece, std::unique_ptr<InputFile> file, std::int64_t size,
                        bool cuttable, std::optional<ByteOrder> utf16) {
  std::lock_guard lock(mutex_);
  --opening_;
  if (cuttable && size >= options_.splitAt && !stopping_) {
    Cut& cut = cuts_[piece.key.entry];
    cut.file = std::move(file);
    cut.size = size;
    cut.utf16 = utf16;
    CutPiece(cut, piece);
    if (piece.last) cuts_.erase(piece.key.entry);
  } else {
    piece.file = std::move(file);
    piece.whole = piece.last = piece.opened = true;
    piece.end = size;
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

void PieceQueue::Complete(Piece& piece) {
  std::lock_guard lock(mutex_);
  piece.done = true;
  if (piece.key < head_) {
    Release(piece);  // its entry failed at an earlier piece
  } else if (piece.key == head_) {
    Advance();
  }
}

void PieceQueue::Fail(Piece& piece, std::exception_ptr error) {
  std::lock_guard lock(mutex_);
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
}

void PieceQueue::Abandon(Piece& piece) {
  std::lock_guard lock(mutex_);
  TakeBackLine(piece);
  Release(piece);
}

void PieceQueue::AbandonLine(Piece& piece) {
  std::lock_guard lock(mutex_);
  TakeBackLine(piece);
}

// A failure to take the line back ends the scan like a failed write.
void PieceQueue::TakeBackLine(Piece& piece) {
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
      return stopping_ || piece.key < head_ ||
             (holds_ == 0 && piece.head.load(std::memory_order_relaxed));
    });
  }
  // A piece behind the head belongs to an entry that failed earlier: its lines are not wanted.
  if (stopping_ || piece.key < head_) throw StopScan{};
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
    piece->head.store(true, std::memory_order_relaxed);
    if (!piece->skipped && (piece->opened || piece->done)) Announce(*piece);
    if (!piece->done) {
      workers_.notify_all();  // it may wait to hand its lines over
      return;
    }
    if (!piece->skipped && !WriteOut(*piece)) return;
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
      ++head_.index;
    }
    Release(*piece);
  }
}

// Hands the piece's lines to the sink; false when the sink failed, which ends the scan.
bool PieceQueue::WriteOut(Piece& piece) {
  try {
    std::string_view rest(piece.out);
    while (!rest.empty()) {
      // A line holds neither CR nor LF, so the first of either is the '\n' that ends it. The
      // block search, rather than memchr: some C runtimes (Wine's msvcrt) go a byte at a time.
      const std::size_t end = static_cast<std::size_t>(
          ByteFinder::FindLineEnd(rest.data(), rest.data() + rest.size()) - rest.data());
      if (end == rest.size()) {
        sink_.Write(rest);
        piece.lineOpen = true;
        break;
      }
      if (end > 0) sink_.Write(rest.substr(0, end));
      sink_.EndLine();
      piece.lineOpen = false;
      ++entryMatches_;
      ++written_;
      rest.remove_prefix(end + 1);
    }
    piece.out.clear();
    return true;
  } catch (...) {
    FatalLocked(std::current_exception());
    return false;
  }
}

void PieceQueue::NextEntry() {
  head_ = {head_.entry + 1, 0};
  entryDone_ = 0;
  entryMatches_ = 0;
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
  caller_.wait_until(lock, deadline, [&] { return !events_.empty() || finished_; });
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

}  // namespace lumvex
