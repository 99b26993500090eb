#pragma once
// OrderedWriter: the one way a parallel scan's matching units reach the sink. The queue calls it
// under its lock, and only for the piece next in line, so the units arrive in the order one
// thread would have written them; it counts them, tells the sink where each comes from (the
// entry, its name and the unit's line in the whole file: a piece counts its lines from its own
// start, the writer adds the lines of the entry's pieces before it), and marks their keywords
// once a piece is written whole. When the sink writes units as they are (MatchSink::UnitEnd), the
// pieces hold their units finished with the sink's line end, and the writer hands them over in
// one run each rather than unit by unit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parallel/PieceOutput.h"
#include "engine/parallel/ScanSource.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class OrderedWriter {
 public:
  // Units come from the entries of `source`, the first entry's first. With `found`, the keywords
  // of the pieces written whole are marked there.
  OrderedWriter(MatchSink& sink, const ScanSource& source, FoundKeywords* found)
      : sink_(sink),
        source_(source),
        found_(found),
        lineEnd_(sink.UnitEnd()),
        laidOut_(!lineEnd_.empty() && sink.Fields() != nullptr) {}

  // The line end the pieces' units are to be finished with, or none (see MatchSink::UnitEnd).
  std::string_view UnitEnd() const { return lineEnd_; }
  // What lays out a worker's units before they are finished, or null (see MatchSink::Fields).
  // Called from any thread.
  std::unique_ptr<UnitFields> Fields() const { return laidOut_ ? sink_.Fields() : nullptr; }

  // Hands the output's finished units to the sink, then what there is of its unfinished one
  // (setting output.lineOpen); the output keeps no bytes after that. Throws what the sink throws;
  // the units written before are counted.
  void Write(PieceOutput& output);
  // Drops the output's unfinished unit; the part of it that reached the sink is taken back there.
  // Throws what the sink throws, the unit dropped all the same.
  void TakeBack(PieceOutput& output);
  // Every unit of the piece is written: the keywords they hold count.
  void Finished(const PieceOutput& output);
  // The next piece of the entry follows `output`'s, which was scanned to its end: its lines are
  // counted below those of `output`.
  void NextPiece(const PieceOutput& output) { entryLines_ += output.lines; }
  // The next entry's units follow, counted from zero.
  void NextEntry();

  // Units written of the entry being written, and in all.
  std::int64_t EntryWritten() const { return entryWritten_; }
  std::int64_t Written() const { return written_; }

 private:
  // The entry's name and shown name, read once for the entry.
  void Name();
  // Everything the sink is told of a unit as it begins goes through here.
  void Start(const PieceOutput& output, const PieceOutput::UnitStart& start);
  // Writes the unit whose bytes begin at `from`, one by one; answers where it ends.
  std::size_t WriteUnit(PieceOutput& output, const PieceOutput::Unit& unit, std::size_t from);
  // Writes the units from `first` on, beginning at `from`, as one run; answers where they end.
  std::size_t WriteRun(PieceOutput& output, std::size_t first, std::size_t from);
  void Count(const PieceOutput::Unit& unit);

  MatchSink& sink_;
  const ScanSource& source_;
  FoundKeywords* found_;
  std::string_view lineEnd_;
  bool laidOut_;
  std::vector<std::size_t> ends_;  // a run's unit ends, reused
  // With fields laid out: a run's units' lines and where they go in each, reused.
  std::vector<std::int64_t> lines_;
  std::vector<std::size_t> lineAt_;
  std::int64_t written_ = 0;
  std::int64_t entryWritten_ = 0;
  std::size_t entry_ = 0;        // the entry being written
  std::int64_t entryLines_ = 0;  // line breaks of the entry before the piece being written
  std::string entryName_;        // the entry's name, once a unit of it was written
  std::string entryShown_;       // and as the log shows it
  bool entryNamed_ = false;
};

}  // namespace lumvex
