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

// The output a piece may hold while it waits, for all pieces in flight together.
constexpr std::size_t kBufferedOutputLimit = 16 << 20;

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

void Deliver(std::vector<ScanEvent>& events, ScanListener& listener, PieceQueue& queue) {
  std::vector<ScanEvent> now;
  now.swap(events);
  for (ScanEvent& event : now) {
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
  const auto forms = std::make_shared<const KeywordForms>(query, legacy.impl());
  for (unsigned i = 0; i < workers; ++i) {
    scanners_.push_back(std::make_unique<LineScanner>(query, legacy, scan, forms));
  }
}

ParallelScan::~ParallelScan() = default;

ParallelResult ParallelScan::Run(ScanSource& source, ScanListener& listener, MatchSink& sink,
                                 FoundKeywords* found) {
  if (!listener.KeepGoing(0, 0)) return {0, true};
  PieceQueue queue(source, sink, options_.pieces, found);
  WorkerThreads workers(queue);
  const bool collect = found != nullptr;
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
  // What was written before the stop is told as well.
  queue.Wait(PieceQueue::Clock::now(), events);
  Deliver(events, listener, queue);
  if (const std::exception_ptr fatal = queue.FatalError()) std::rethrow_exception(fatal);
  return {queue.Written(), stopped, queue.Rescanned()};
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

void ParallelScan::Work(PieceQueue& queue, ScanSource& source, LineScanner& scanner, bool collect) {
  while (Piece* piece = queue.Next()) {
    // A piece found to begin inside a unit is scanned again by the same worker.
    bool over = false;
    while (!over) {
      try {
        if (!piece->state.opened && !OpenEntry(queue, source, *piece)) break;
        over = ScanPiece(queue, source, *piece, scanner, collect);
      } catch (const StopScan&) {
        over = queue.Abandon(*piece);
      } catch (...) {
        over = queue.Fail(*piece, std::current_exception());
      }
    }
  }
}

// Opens the piece's entry; false when it is stepped over.
bool ParallelScan::OpenEntry(PieceQueue& queue, ScanSource& source, Piece& piece) {
  ScanSource::Opened opened = source.Open(piece.work.key.entry);
  if (!opened.file) {
    queue.Skip(piece);
    return false;
  }
  // A file to be cut is read the same way by all its pieces: its form is settled first. A
  // workbook's deflated sheets cannot be cut: it stays one worker's whole piece.
  std::optional<FileForm> form;
  const std::string name = source.Path(piece.work.key.entry);
  if (opened.size >= options_.pieces.splitAt && !ReadAsWorkbook(name, *opened.file, opened.size)) {
    form = ReadFileForm(name, *opened.file, opened.size);
  }
  queue.Opened(piece, std::move(opened.file), opened.size, form);
  return true;
}

// Scans the piece; false when it must be scanned again.
bool ParallelScan::ScanPiece(PieceQueue& queue, ScanSource& source, Piece& piece,
                             LineScanner& scanner, bool collect) {
  PieceSink sink(queue, piece, options_.pieces);
  const auto keepGoing = [&](std::int64_t scanned) {
    piece.state.scanned.store(scanned, std::memory_order_relaxed);
    return !queue.Stopping() && !piece.state.rescan.load(std::memory_order_relaxed);
  };
  const std::string name = source.Path(piece.work.key.entry);
  // A whole file is read from its start, where the scanner settles its form itself.
  FoundKeywords* found = collect ? &piece.output.found : nullptr;
  const ScanResult result =
      piece.work.whole
          ? ScanFile(scanner, name, *piece.work.file, piece.work.size, keepGoing, sink, found)
          : ScanFileRange(scanner, name, *piece.work.file, piece.work.size, piece.work.begin,
                          piece.work.end, piece.work.form, keepGoing, sink, found);
  return result.stopped ? queue.Abandon(piece) : queue.Complete(piece, result);
}

}  // namespace lumvex
