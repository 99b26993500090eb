#include "engine/parallel/PieceSink.h"

#include <algorithm>

namespace lumvex {

void PieceSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (piece_.out.size() >= capacity_) queue_.Hand(piece_, true);
    const std::size_t take = std::min(capacity_ - piece_.out.size(), bytes.size());
    piece_.out.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
  }
}

void PieceSink::EndLine() {
  if (piece_.out.size() >= capacity_) queue_.Hand(piece_, true);
  piece_.out += '\n';
  // A line already begun in the sink is finished there at once; the piece next in line hands
  // its lines over in batches, so the output keeps flowing.
  if (piece_.lineOpen ||
      (piece_.out.size() >= flushSize_ && piece_.head.load(std::memory_order_relaxed))) {
    queue_.Hand(piece_, false);
  }
}

void PieceSink::AbandonLine() {
  if (piece_.lineOpen) {
    queue_.AbandonLine(piece_);
    return;
  }
  // Every line but the unfinished last one ends in '\n'.
  const std::size_t lastEnd = piece_.out.rfind('\n');
  piece_.out.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
}

}  // namespace lumvex
