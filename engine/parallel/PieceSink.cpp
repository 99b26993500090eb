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
  piece_.units.push_back({piece_.out.size(), piece_.openEncoding, piece_.openLine});
  // A unit already begun in the sink is finished there at once; the piece next in line hands
  // its units over in batches, so the output keeps flowing.
  if (piece_.lineOpen ||
      (piece_.out.size() >= flushSize_ && piece_.head.load(std::memory_order_relaxed))) {
    queue_.Hand(piece_, false);
  }
}

void PieceSink::AbandonLine() {
  // The unit's bytes still in the piece go whatever happened to its part in the sink.
  piece_.out.resize(piece_.units.empty() ? 0 : piece_.units.back().end);
  if (piece_.lineOpen) queue_.AbandonLine(piece_);
}

}  // namespace lumvex
