#include "engine/parallel/OrderedWriter.h"

#include <string_view>

namespace lumvex {

void OrderedWriter::Write(PieceOutput& output) {
  const std::string_view out(output.out);
  std::size_t from = 0;
  for (const PieceOutput::Unit& unit : output.units) {
    // The start of a unit already open in the sink was told when its first part went there.
    if (!output.lineOpen) Start(output, unit.start);
    if (unit.end > from) sink_.Write(out.substr(from, unit.end - from));
    sink_.EndLine();
    output.lineOpen = false;
    // A record file's header is written before its first match, and is none.
    if (!unit.start.header) {
      ++entryWritten_;
      ++written_;
    }
    from = unit.end;
  }
  if (from < out.size()) {
    if (!output.lineOpen) Start(output, output.open);
    sink_.Write(out.substr(from));
    output.lineOpen = true;
  }
  output.out.clear();
  output.units.clear();
  output.DropWrittenKeywords();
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

void OrderedWriter::Start(const PieceOutput& output, const PieceOutput::UnitStart& start) {
  // Named once per entry, and only for an entry that has a matching unit.
  if (!entryNamed_) {
    entryName_ = source_.Path(entry_);
    entryShown_ = source_.ShownName(entry_);
    entryNamed_ = true;
  }
  UnitOrigin origin;
  origin.input = entry_;
  origin.name = entryName_;
  origin.shown = entryShown_;
  origin.line = entryLines_ + start.line;
  origin.header = start.header;
  origin.keywords = std::span<const std::uint32_t>(output.keywords)
                        .subspan(start.keywordsBegin, start.keywordsEnd - start.keywordsBegin);
  sink_.StartLine(start.encoding, origin);
}

void OrderedWriter::Finished(const PieceOutput& output) {
  if (found_ != nullptr) found_->Merge(output.found);
}

}  // namespace lumvex
