#include "engine/parallel/PieceSink.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

// The scanner knows only the piece's line; the writer adds the input and the lines before it.
void PieceSink::StartLine(LineEncoding encoding, const UnitOrigin& origin) {
  PieceOutput& output = piece_.output;
  const auto begin = static_cast<std::uint32_t>(output.keywords.size());
  output.keywords.insert(output.keywords.end(), origin.keywords.begin(), origin.keywords.end());
  output.open = {encoding, origin.line, origin.header, begin,
                 static_cast<std::uint32_t>(output.keywords.size())};
  if (!origin.sheet.empty()) {
    // A workbook's rows are placed by sheet and row, which the writer hands the sink unit by
    // unit: their fields are not laid out here.
    if (output.sheets.empty() || output.sheets.back() != origin.sheet) {
      output.sheets.emplace_back(origin.sheet);
    }
    output.open.sheet = static_cast<std::uint32_t>(output.sheets.size());
    output.open.line = origin.row;
    return;
  }
  if (fields_ != nullptr) Lay(output, encoding, origin);
}

// The fields go before the unit's bytes; the writer skips them if the unit goes to the sink in
// parts, which then writes them itself.
void PieceSink::Lay(PieceOutput& output, LineEncoding encoding, const UnitOrigin& origin) {
  UnitOrigin unit = entry_;
  unit.header = origin.header;
  unit.keywords = origin.keywords;
  const std::size_t begin = output.out.size();
  const UnitFields::Laid laid = fields_->Lay(encoding, unit, output.out);
  output.open.fields = static_cast<std::uint32_t>(output.out.size() - begin);
  output.open.lineAt = static_cast<std::uint32_t>(laid.lineAt - begin);
  dropMark_ = laid.dropMark;
}

void PieceSink::Write(std::string_view bytes) {
  PieceOutput& output = piece_.output;
  while (!bytes.empty()) {
    if (output.out.size() >= capacity_) queue_.Hand(piece_, true);
    const std::size_t take = std::min(capacity_ - output.out.size(), bytes.size());
    output.out.append(bytes.substr(0, take));
    output.foundBytes += take;
    bytes.remove_prefix(take);
  }
}

void PieceSink::EndLine() {
  PieceOutput& output = piece_.output;
  if (!lineEnd_.empty()) Finish(output);
  output.units.push_back({output.out.size(), output.open});
  // A unit already begun in the sink is finished there at once; the piece next in line hands
  // its units over in batches, so the output keeps flowing.
  if (output.lineOpen ||
      (output.out.size() >= flushSize_ && piece_.state.head.load(std::memory_order_relaxed))) {
    queue_.Hand(piece_, false);
  }
}

// The unit ends as the sink would end it; what the sink tells of the units it writes is noted.
void PieceSink::Finish(PieceOutput& output) {
  // A unit begun in the sink had its fields written there, and its start looked at there.
  std::size_t begin = output.units.empty() ? 0 : output.units.back().end;
  if (!output.lineOpen) {
    begin += output.open.fields;
    if (dropMark_ && std::string_view(output.out).substr(begin).starts_with(kUtf8Mark)) {
      output.out.erase(begin, kUtf8Mark.size());
    }
  }
  bool& beyond = output.open.encoding == LineEncoding::kLegacy ? output.legacyBeyondAscii
                                                               : output.utf8BeyondAscii;
  if (!beyond && !output.open.header) {
    beyond = !Utf8::IsAscii(std::string_view(output.out).substr(begin));
  }
  output.out.append(lineEnd_);
}

void PieceSink::AbandonLine() {
  // The unit's bytes still in the piece go whatever happened to its part in the sink.
  piece_.output.DropOpenUnit();
  if (piece_.output.lineOpen) queue_.AbandonLine(piece_);
}

}  // namespace lumvex
