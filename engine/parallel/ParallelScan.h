#pragma once
// ParallelScan: scans a list of files with several workers at once and writes exactly what the
// single-threaded scan of the same files writes, byte for byte and in the same order. Many files
// are shared out whole; a big file is cut into pieces of a few MiB, each starting where a line
// starts. The calling thread only waits, reports and asks whether to go on: workers never touch
// the listener, so whatever owns the window stays on the thread that owns it.
//
// With one worker no thread is started: the calling thread takes the pieces (whole files, never
// cut) from the same queue and scans them itself, reporting after each file and asking whether
// to go on before each file, as its scan starts and every pump interval inside it. Every unit
// found before a stop is in the output.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/parallel/PieceQueue.h"
#include "engine/parallel/ScanListener.h"
#include "engine/parallel/ScanSource.h"
#include "engine/scan/LineScanner.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/CodePage.h"

namespace lumvex {

struct ParallelOptions {
  unsigned workers = 0;  // 0: one per core
  PieceOptions pieces;   // `inFlight` 0: twice the workers
  ScanOptions scan;      // its pumpInterval paces the listener's KeepGoing
};

struct ParallelResult {
  std::int64_t matches = 0;  // units written, also when stopped
  bool stopped = false;      // KeepGoing answered false
  // Pieces scanned again because they began inside a record (for benchmarks and tests).
  std::int64_t rescanned = 0;
  // Pieces the big files were cut into (for benchmarks and tests).
  std::int64_t cut = 0;
};

class ParallelScan {
 public:
  // One worker per core, at least one.
  static unsigned DefaultWorkers();

  // `query` holds at least one keyword.
  ParallelScan(const SearchQuery& query, const CodePage& legacy, ParallelOptions options = {});
  ~ParallelScan();

  // Scans every entry of `source` into `sink`; with `found`, marks there every keyword the
  // written units hold. Rethrows what the sink or the listener threw, after every worker has
  // ended.
  ParallelResult Run(ScanSource& source, ScanListener& listener, MatchSink& sink,
                     FoundKeywords* found = nullptr);

  unsigned Workers() const { return static_cast<unsigned>(scanners_.size()); }

 private:
  class Here;

  bool RunOnWorkers(PieceQueue& queue, ScanSource& source, ScanListener& listener, bool collect);
  bool RunHere(PieceQueue& queue, ScanSource& source, ScanListener& listener, bool collect);
  bool AskToGoOn(PieceQueue& queue, ScanListener& listener);
  // `here`: the calling thread scans alone and reports through it.
  void Work(PieceQueue& queue, ScanSource& source, LineScanner& scanner, bool collect,
            Here* here = nullptr);
  bool OpenEntry(PieceQueue& queue, ScanSource& source, Piece& piece);
  bool ScanPiece(PieceQueue& queue, ScanSource& source, Piece& piece, LineScanner& scanner,
                 UnitFields* fields, bool collect, Here* here);

  ParallelOptions options_;
  bool spareCore_ = false;  // for this run (see ScanFile)
  std::vector<std::unique_ptr<LineScanner>> scanners_;
};

}  // namespace lumvex
