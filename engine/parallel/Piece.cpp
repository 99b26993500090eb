#include "engine/parallel/Piece.h"

#include <algorithm>

namespace lumvex {

void Piece::HandOut(const PieceKey& key, bool head) {
  work = PieceAssignment();
  work.key = key;
  output.Clear();
  state.head.store(head, std::memory_order_relaxed);
  state.rescan.store(false, std::memory_order_relaxed);
  state.scanned.store(0, std::memory_order_relaxed);
  state.inUse = true;
  state.opened = state.done = state.skipped = state.announced = state.queued = false;
  state.restartAt = 0;
  state.error = nullptr;
}

void Piece::Restart(std::int64_t at) {
  work.begin = at;
  work.end = std::max(work.end, work.begin);
  output.Clear();
  state.scanned.store(work.begin, std::memory_order_relaxed);
}

}  // namespace lumvex
