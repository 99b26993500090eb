#include "engine/parallel/OrderedWriter.h"

#include <string_view>

namespace lumvex {

void OrderedWriter::Write(PieceOutput& output) {
  const std::vector<PieceOutput::Unit>& units = output.units;
  std::size_t from = 0;
  std::size_t next = 0;
  // A unit already open in the sink is finished there first; the sink takes a run only between
  // units, and of units placed by their lines.
  const bool byUnit = lineEnd_.empty() || !output.sheets.empty();
  for (; next < units.size() && (byUnit || output.lineOpen); ++next) {
    from = WriteUnit(output, units[next], from);
  }
  if (next < units.size()) from = WriteRun(output, next, from);
  const std::string_view out(output.out);
  if (from < out.size()) {
    // The sink writes the fields of a unit it gets in parts itself.
    if (!output.lineOpen) {
      Start(output, output.open);
      from += output.open.fields;
    }
    sink_.Write(out.substr(from));
    output.lineOpen = true;
  }
  output.out.clear();
  output.units.clear();
  output.legacyBeyondAscii = output.utf8BeyondAscii = false;
  output.DropWrittenKeywords();
}

std::size_t OrderedWriter::WriteUnit(PieceOutput& output, const PieceOutput::Unit& unit,
                                     std::size_t from) {
  // The start of a unit already open in the sink was told when its first part went there.
  if (!output.lineOpen) {
    Start(output, unit.start);
    from += unit.start.fields;
  }
  // The line end the piece added is the sink's own to write.
  const std::size_t end = unit.end - lineEnd_.size();
  if (end > from) sink_.Write(std::string_view(output.out).substr(from, end - from));
  sink_.EndLine();
  output.lineOpen = false;
  Count(unit);
  return unit.end;
}

std::size_t OrderedWriter::WriteRun(PieceOutput& output, std::size_t first, std::size_t from) {
  const std::vector<PieceOutput::Unit>& units = output.units;
  ends_.clear();
  lines_.clear();
  lineAt_.clear();
  for (std::size_t i = first; i < units.size(); ++i) {
    ends_.push_back(units[i].end - from);
    if (laidOut_) {
      lines_.push_back(entryLines_ + units[i].start.line);
      lineAt_.push_back(units[i].start.lineAt);
    }
  }
  UnitRun run;
  run.bytes = std::string_view(output.out).substr(from, units.back().end - from);
  run.ends = ends_;
  run.legacyBeyondAscii = output.legacyBeyondAscii;
  run.utf8BeyondAscii = output.utf8BeyondAscii;
  if (laidOut_) {
    Name();
    run.origin.input = entry_;
    run.origin.name = entryName_;
    run.origin.shown = entryShown_;
    run.lines = lines_;
    run.lineAt = lineAt_;
    run.header = units[first].start.header;
    run.headerEncoding = units[first].start.encoding;
  }
  sink_.WriteUnits(run);
  // Only a run's first unit can be its file's header, the file's first unit.
  const auto count =
      static_cast<std::int64_t>(units.size() - first) - (units[first].start.header ? 1 : 0);
  entryWritten_ += count;
  written_ += count;
  return units.back().end;
}

// A record file's header is written before its first match, and is none.
void OrderedWriter::Count(const PieceOutput::Unit& unit) {
  if (unit.start.header) return;
  ++entryWritten_;
  ++written_;
}

void OrderedWriter::TakeBack(PieceOutput& output) {
  output.DropOpenUnit();
  if (!output.lineOpen) return;
  output.lineOpen = false;
  sink_.AbandonLine();
}

void OrderedWriter::NextEntry() {
  ++entry_;
  entryWritten_ = 0;
  entryLines_ = 0;
  entryNamed_ = false;
}

// Named once per entry, and only for an entry that has a matching unit.
void OrderedWriter::Name() {
  if (entryNamed_) return;
  entryName_ = source_.Path(entry_);
  entryShown_ = source_.ShownName(entry_);
  entryNamed_ = true;
}

void OrderedWriter::Start(const PieceOutput& output, const PieceOutput::UnitStart& start) {
  Name();
  UnitOrigin origin;
  origin.input = entry_;
  origin.name = entryName_;
  origin.shown = entryShown_;
  if (start.sheet != 0) {
    origin.sheet = output.sheets[start.sheet - 1];
    origin.row = start.line;
  } else {
    origin.line = entryLines_ + start.line;
  }
  origin.header = start.header;
  origin.keywords = std::span<const std::uint32_t>(output.keywords)
                        .subspan(start.keywordsBegin, start.keywordsEnd - start.keywordsBegin);
  sink_.StartLine(start.encoding, origin);
}

void OrderedWriter::Finished(const PieceOutput& output) {
  if (found_ != nullptr) found_->Merge(output.found);
}

}  // namespace lumvex
