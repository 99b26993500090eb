#pragma once
// OrderedWriter: the one way a parallel scan's matching units reach the sink. The queue calls it
// under its lock, and only for the piece next in line, so the units arrive in the order one
// thread would have written them; it counts them, and marks their keywords once a piece is
// written whole.

#include <cstdint>

#include "engine/parallel/PieceOutput.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class OrderedWriter {
 public:
  // With `found`, the keywords of the pieces written whole are marked there.
  OrderedWriter(MatchSink& sink, FoundKeywords* found) : sink_(sink), found_(found) {}

  // Hands the output's finished units to the sink, then what there is of its unfinished one
  // (setting output.lineOpen); the output keeps no bytes after that. Throws what the sink throws;
  // the units written before are counted.
  void Write(PieceOutput& output);
  // Drops the output's unfinished unit; the part of it that reached the sink is taken back there.
  // Throws what the sink throws, the unit dropped all the same.
  void TakeBack(PieceOutput& output);
  // Every unit of the piece is written: the keywords they hold count.
  void Finished(const PieceOutput& output);
  // The next entry's units are counted from zero.
  void NextEntry() { entryWritten_ = 0; }

  // Units written of the entry being written, and in all.
  std::int64_t EntryWritten() const { return entryWritten_; }
  std::int64_t Written() const { return written_; }

 private:
  // Everything the sink is told of a unit as it begins goes through here.
  void Start(const PieceOutput::UnitStart& start) { sink_.StartLine(start.encoding); }

  MatchSink& sink_;
  FoundKeywords* found_;
  std::int64_t written_ = 0;
  std::int64_t entryWritten_ = 0;
};

}  // namespace lumvex
