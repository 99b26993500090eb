#pragma once
// PieceSink: the sink a worker's scanner writes a piece's matching units into. The units wait in
// the piece until the queue writes them in order; a piece next in line hands them over in
// batches, and a piece whose units fill its buffer waits until it is next in line. A unit the
// scanner abandons (a stop or a failed read while a long unit is copied) is dropped from the
// piece, and taken back from the sink behind the queue when part of it already reached it.

#include <cstddef>
#include <string_view>

#include "engine/parallel/Piece.h"
#include "engine/parallel/PieceQueue.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class PieceSink : public MatchSink {
 public:
  // With `fields` (the worker's, see MatchSink::Fields), each unit is laid out with its fields;
  // `entry` then tells them the piece's input.
  PieceSink(PieceQueue& queue, Piece& piece, const PieceOptions& options, UnitFields* fields,
            const UnitOrigin& entry)
      : queue_(queue),
        piece_(piece),
        capacity_(options.capacity),
        flushSize_(options.flushSize),
        lineEnd_(queue.UnitEnd()),
        fields_(fields),
        entry_(entry) {}

  void StartLine(LineEncoding encoding, const UnitOrigin& origin) override;
  // Both throw StopScan when the scan stops, the piece must be scanned again or the sink behind
  // the queue failed.
  void Write(std::string_view bytes) override;
  void EndLine() override;
  // Never throws StopScan.
  void AbandonLine() override;

 private:
  void Lay(PieceOutput& output, LineEncoding encoding, const UnitOrigin& origin);
  void Finish(PieceOutput& output);

  PieceQueue& queue_;
  Piece& piece_;
  std::size_t capacity_;
  std::size_t flushSize_;
  // The sink's line end, added to each finished unit here (see MatchSink::UnitEnd), or none.
  std::string_view lineEnd_;
  UnitFields* fields_;
  UnitOrigin entry_;
  bool dropMark_ = false;  // of the open unit, as its fields were laid out
};

}  // namespace lumvex
