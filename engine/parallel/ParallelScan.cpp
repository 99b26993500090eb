#include "engine/parallel/ParallelScan.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "engine/parallel/PieceCutter.h"
#include "engine/parallel/PieceSink.h"
#include "engine/scan/KeywordForms.h"
#include "engine/scan/ScanFile.h"

namespace lumvex {

namespace {

// The output a piece may hold while it waits, for all pieces in flight together. With the 5 MiB a
// result written behind holds (a 1 MiB buffer, four blocks waiting), the output keeps 17 MiB at
// most; pieces as dense as to outgrow their share are cut shorter (see PieceQueue).
constexpr std::size_t kBufferedOutputLimit = 12 << 20;

// Joins the workers on every way out of Run, asking them to stop first when the run did not end.
class WorkerThreads {
 public:
  explicit WorkerThreads(PieceQueue& queue) : queue_(queue) {}
  ~WorkerThreads() { Join(); }
  void Start(std::thread thread) { threads_.push_back(std::move(thread)); }
  void Join() {
    if (threads_.empty()) return;
    queue_.Stop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  PieceQueue& queue_;
  std::vector<std::thread> threads_;
};

// Tells the listener the events and empties `events`, keeping its room for the next ones (the
// calling thread scanning alone does this twice per file), also when the listener throws.
void Deliver(std::vector<ScanEvent>& events, ScanListener& listener, PieceQueue& queue) {
  struct Emptied {
    std::vector<ScanEvent>& events;
    ~Emptied() { events.clear(); }
  } emptied{events};
  for (const ScanEvent& event : events) {
    switch (event.kind) {
      case ScanEvent::kStarted:
        listener.EntryStarted(event.entry);
        break;
      case ScanEvent::kFinished:
        listener.EntryFinished(event.entry, event.matches);
        break;
      case ScanEvent::kFailed:
        listener.EntryFailed(event.entry, event.matches, event.error);
        queue.Hold(false);  // the listener goes on with the next entry
        break;
    }
  }
}

}  // namespace

unsigned ParallelScan::DefaultWorkers() {
  return std::max(1u, std::thread::hardware_concurrency());
}

ParallelScan::ParallelScan(const SearchQuery& query, const CodePage& legacy,
                           ParallelOptions options)
    : options_(options) {
  const unsigned workers = options_.workers == 0 ? DefaultWorkers() : options_.workers;
  PieceOptions& pieces = options_.pieces;
  if (pieces.inFlight == 0) pieces.inFlight = 2 * static_cast<std::size_t>(workers);
  pieces.capacity = std::min(pieces.capacity, kBufferedOutputLimit / (pieces.inFlight + 1));
  // Workers only look at the stop flag, so they may do it before every read.
  ScanOptions scan = options_.scan;
  scan.pumpInterval = std::chrono::milliseconds(0);
  // The keywords' byte search is built once and shared: with a list of ten thousand keywords it
  // takes most of the time and memory a scanner's making does.
  const auto forms = std::make_shared<const KeywordForms>(query.ForScan(), legacy.impl());
  for (unsigned i = 0; i < workers; ++i) {
    scanners_.push_back(std::make_unique<LineScanner>(query, legacy, scan, forms));
  }
}

ParallelScan::~ParallelScan() = default;

ParallelResult ParallelScan::Run(ScanSource& source, ScanListener& listener, MatchSink& sink,
                                 FoundKeywords* found) {
  if (!listener.KeepGoing(0, 0)) return {0, true};
  PieceQueue queue(source, sink, options_.pieces, found);
  // Fewer files or workers than cores: a workbook's inflating can have a core of its own.
  spareCore_ = std::min<std::size_t>(Workers(), source.Count()) < DefaultWorkers();
  const bool collect = found != nullptr;
  const bool stopped = Workers() == 1 ? RunHere(queue, source, listener, collect)
                                      : RunOnWorkers(queue, source, listener, collect);
  // What was written before the stop is told as well.
  std::vector<ScanEvent> events;
  queue.Wait(PieceQueue::Clock::now(), events);
  Deliver(events, listener, queue);
  if (const std::exception_ptr fatal = queue.FatalError()) std::rethrow_exception(fatal);
  return {queue.Written(), stopped, queue.Rescanned(), queue.PiecesCut()};
}

// The workers scan while the calling thread reports and asks; true when the listener stopped.
bool ParallelScan::RunOnWorkers(PieceQueue& queue, ScanSource& source, ScanListener& listener,
                                bool collect) {
  WorkerThreads workers(queue);
  for (const auto& scanner : scanners_) {
    workers.Start(std::thread(
        [this, &queue, &source, &scanner, collect] { Work(queue, source, *scanner, collect); }));
  }
  const auto interval = options_.scan.pumpInterval;
  auto lastCall = PieceQueue::Clock::now();
  std::vector<ScanEvent> events;
  bool stopped = false;
  for (;;) {
    const bool over = queue.Wait(lastCall + interval, events);
    Deliver(events, listener, queue);
    if (over) break;
    if (PieceQueue::Clock::now() - lastCall < interval) continue;
    stopped = !AskToGoOn(queue, listener);
    lastCall = PieceQueue::Clock::now();
    if (stopped) break;
  }
  workers.Join();
  return stopped;
}

// The calling thread scanning alone: after each piece it tells the listener what happened; before
// each piece but the first, as its scan starts and then every pump interval, it asks whether to go
// on, the units found so far written first so that a stop keeps them. A failure of the listener's
// inside a scan is kept until the scanner has ended the piece in order, then rethrown.
class ParallelScan::Here {
 public:
  Here(PieceQueue& queue, ScanListener& listener, std::chrono::milliseconds interval)
      : queue_(queue), listener_(listener), interval_(interval), last_(PieceQueue::Clock::now()) {}

  bool Before() {
    startOfPiece_ = true;
    if (first_) {
      first_ = false;  // Run has just asked
      return true;
    }
    return Ask(false);  // After told all there was
  }
  // The first call of a piece's scan asks at once, with the piece's start told: a window that
  // shows the log while it pumps shows which file is being searched.
  bool During(Piece& piece) {
    const bool due =
        std::exchange(startOfPiece_, false) || PieceQueue::Clock::now() - last_ >= interval_;
    if (!due) return true;
    try {
      if (!piece.output.out.empty()) queue_.Hand(piece, false);
    } catch (const StopScan&) {
      return false;  // the sink failed: the scan ends with its error
    }
    return Ask(true);
  }
  void After() {
    RethrowFailure();
    Collect();
    Deliver(events_, listener_, queue_);
  }
  void RethrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  bool Stopped() const { return stopped_; }

 private:
  bool Ask(bool tell) {
    try {
      if (tell) {
        Collect();
        Deliver(events_, listener_, queue_);
      }
      // Nothing is written while this thread asks: the writer need not be held.
      const auto [entry, scanned] = queue_.Progress();
      stopped_ = !listener_.KeepGoing(entry, scanned);
      if (stopped_) queue_.Stop();
    } catch (...) {
      failure_ = std::current_exception();
      queue_.Stop();
      return false;
    }
    last_ = PieceQueue::Clock::now();
    return !stopped_;
  }
  void Collect() { queue_.Wait(PieceQueue::Clock::time_point::min(), events_); }

  PieceQueue& queue_;
  ScanListener& listener_;
  std::chrono::milliseconds interval_;
  PieceQueue::Clock::time_point last_;
  std::vector<ScanEvent> events_;
  std::exception_ptr failure_;
  bool first_ = true;
  bool startOfPiece_ = false;
  bool stopped_ = false;
};

bool ParallelScan::RunHere(PieceQueue& queue, ScanSource& source, ScanListener& listener,
                           bool collect) {
  Here here(queue, listener, options_.scan.pumpInterval);
  Work(queue, source, *scanners_.front(), collect, &here);
  here.RethrowFailure();
  return here.Stopped();
}

// Asks the listener with the writer held, so a stop takes effect where the output stood.
bool ParallelScan::AskToGoOn(PieceQueue& queue, ScanListener& listener) {
  queue.Hold(true);
  bool goOn = false;
  try {
    const auto [entry, scanned] = queue.Progress();
    goOn = listener.KeepGoing(entry, scanned);
  } catch (...) {
    queue.Stop();
    queue.Hold(false);
    throw;
  }
  if (!goOn) queue.Stop();
  queue.Hold(false);
  return goOn;
}

void ParallelScan::Work(PieceQueue& queue, ScanSource& source, LineScanner& scanner, bool collect,
                        Here* here) {
  // Each worker lays out its own units' fields.
  const std::unique_ptr<UnitFields> fields = queue.Fields();
  while (Piece* piece = queue.Next()) {
    if (here != nullptr && !here->Before()) {
      queue.Abandon(*piece);
      return;
    }
    // A piece found to begin inside a unit is scanned again by the same worker.
    bool over = false;
    while (!over) {
      try {
        if (!piece->state.opened && !OpenEntry(queue, source, *piece)) break;
        over = ScanPiece(queue, source, *piece, scanner, fields.get(), collect, here);
      } catch (const StopScan&) {
        over = queue.Abandon(*piece);
      } catch (...) {
        over = queue.Fail(*piece, std::current_exception());
      }
    }
    if (here != nullptr) here->After();
  }
}

// Opens the piece's entry; false when it is stepped over.
bool ParallelScan::OpenEntry(PieceQueue& queue, ScanSource& source, Piece& piece) {
  ScanSource::Opened opened = source.Open(piece.work.key.entry);
  if (!opened.file) {
    queue.Skip(piece);
    return false;
  }
  // A file to be cut is read the same way by all its pieces: its form is settled first. One
  // worker gains nothing from cutting, and a workbook's deflated sheets cannot be cut: it stays
  // one worker's whole piece.
  std::optional<FileForm> form;
  const std::string name = source.Path(piece.work.key.entry);
  if (Workers() > 1 && opened.size >= options_.pieces.splitAt &&
      !ReadAsWorkbook(name, *opened.file, opened.size)) {
    form = ReadFileForm(name, *opened.file, opened.size);
  }
  queue.Opened(piece, std::move(opened.file), opened.size, form);
  return true;
}

// Scans the piece; false when it must be scanned again.
bool ParallelScan::ScanPiece(PieceQueue& queue, ScanSource& source, Piece& piece,
                             LineScanner& scanner, UnitFields* fields, bool collect, Here* here) {
  const std::string name = source.Path(piece.work.key.entry);
  std::string shown;
  UnitOrigin entry;
  if (fields != nullptr) {
    shown = source.ShownName(piece.work.key.entry);
    entry.input = piece.work.key.entry;
    entry.name = name;
    entry.shown = shown;
  }
  PieceSink sink(queue, piece, options_.pieces, fields, entry);
  const auto keepGoing = [&](std::int64_t scanned) {
    piece.state.scanned.store(scanned, std::memory_order_relaxed);
    if (here != nullptr && !here->During(piece)) return false;
    return !queue.Stopping() && !piece.state.rescan.load(std::memory_order_relaxed);
  };
  // A whole file is read from its start, where the scanner settles its form itself.
  FoundKeywords* found = collect ? &piece.output.found : nullptr;
  const ScanResult result =
      piece.work.whole
          ? ScanFile(scanner, name, *piece.work.file, piece.work.size, keepGoing, sink, found,
                     spareCore_)
          : ScanFileRange(scanner, name, *piece.work.file, piece.work.size, piece.work.begin,
                          piece.work.end, piece.work.form, keepGoing, sink, found);
  if (result.stopped) return queue.Abandon(piece);
  // A whole file is read by its piece alone and never scanned again: it is closed here rather
  // than where the queue lets the piece go, under its lock, which would hold every worker for
  // the close (a tenth of what a small file costs).
  if (piece.work.whole) piece.work.file.reset();
  return queue.Complete(piece, result);
}

}  // namespace lumvex
