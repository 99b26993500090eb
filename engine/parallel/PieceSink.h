#pragma once
// PieceSink: the sink a worker's scanner writes a piece's matching lines into. The lines wait in
// the piece until the queue writes them in order; a piece next in line hands them over in
// batches, and a piece whose lines fill its buffer waits until it is next in line. A line the
// scanner abandons (a stop or a failed read while a long line is copied) is taken back.

#include <cstddef>
#include <string_view>

#include "engine/parallel/Piece.h"
#include "engine/parallel/PieceQueue.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class PieceSink : public MatchSink {
 public:
  PieceSink(PieceQueue& queue, Piece& piece, const PieceOptions& options)
      : queue_(queue), piece_(piece), capacity_(options.capacity), flushSize_(options.flushSize) {}

  // Both throw StopScan when the scan stops or the sink behind the queue failed.
  void Write(std::string_view bytes) override;
  void EndLine() override;
  // Drops the line's bytes still waiting in the piece; when part of it already reached the sink
  // behind the queue, that sink takes it back. Never throws StopScan.
  void AbandonLine() override;

 private:
  PieceQueue& queue_;
  Piece& piece_;
  std::size_t capacity_;
  std::size_t flushSize_;
};

}  // namespace lumvex
