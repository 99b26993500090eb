#include "engine/parallel/WorkerChoice.h"

#include <algorithm>

namespace lumvex {

namespace {

// What opening, reading and closing a file costs beside its bytes, in bytes of searching: about
// 8 us against about 5 GB/s on one core (10,000 files of 10 KiB take 0.10 s on one worker, their
// 100 MiB alone 0.02 s).
constexpr std::int64_t kFileCost = 40 * 1000;
// What handing a whole file out and taking its lines back costs under the queue's lock, in the
// same bytes: the workers that can be kept busy on whole files are about their cost over this.
// On 10,000 files of 10 KiB, 5 to 10 workers took 0.052 s, 4 0.055, 15 0.057 and one 0.104; with
// the machine loaded, more workers than that queue on the lock and lose their lead.
constexpr std::int64_t kQueueCost = 10 * 1000;

struct Work {
  std::int64_t pieces = 0;      // the pieces the queue will hand out
  std::int64_t wholeFiles = 0;  // files handed out whole (under a file worth cutting)
  std::int64_t wholeBytes = 0;  // their bytes
  std::int64_t bigBytes = 0;    // the bytes of the files cut into pieces
};

// None when a size is not known.
std::optional<Work> Measure(const std::vector<std::optional<std::int64_t>>& sizes,
                            const PieceOptions& pieces) {
  Work work;
  const std::int64_t pieceSize = std::max<std::int64_t>(pieces.pieceSize, 1);
  for (const std::optional<std::int64_t>& size : sizes) {
    if (!size) return std::nullopt;
    if (*size >= pieces.splitAt) {
      work.pieces += (*size + pieceSize - 1) / pieceSize;
      work.bigBytes += *size;
    } else {
      ++work.pieces;
      ++work.wholeFiles;
      work.wholeBytes += *size;
    }
  }
  return work;
}

}  // namespace

unsigned WorkerChoice::For(unsigned most, const std::vector<std::optional<std::int64_t>>& sizes,
                           const PieceOptions& pieces) {
  if (most <= 1 || sizes.empty()) return 1;
  const std::optional<Work> work = Measure(sizes, pieces);
  if (!work) return most;
  // One file too small to be cut, or files that hold less together than one worth cutting.
  if (work->pieces <= 1 || work->bigBytes + work->wholeBytes < pieces.splitAt) return 1;
  std::int64_t workers = std::min<std::int64_t>(most, work->pieces);
  // Where whole files are most of the work, the queue sets the pace.
  const std::int64_t wholeWork = work->wholeFiles * kFileCost + work->wholeBytes;
  if (wholeWork > work->bigBytes) {
    const std::int64_t average = work->wholeBytes / work->wholeFiles;
    workers = std::min(workers, std::max<std::int64_t>(2, (kFileCost + average) / kQueueCost));
  }
  return static_cast<unsigned>(workers);
}

}  // namespace lumvex
