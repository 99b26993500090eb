#include "engine/run/ResultEncoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/run/RecordFields.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

ResultEncoder::ResultEncoder(MatchSink& target, ResultEncoding encoding, const CodePage& legacy,
                             std::function<bool()> atOutputStart)
    : target_(target),
      encoding_(encoding),
      legacy_(legacy),
      atOutputStart_(std::move(atOutputStart)) {
  if (encoding_ == ResultEncoding::kAuto) {
    throw std::invalid_argument("The result encoding auto is decided before lines are written.");
  }
  if (encoding_ == ResultEncoding::kLegacy) encoder_ = std::make_unique<LegacyEncoder>(legacy);
  if (encoding_ == ResultEncoding::kUtf8 || encoding_ == ResultEncoding::kUtf8Bom) {
    decoder_ = std::make_unique<LegacyDecoder>(legacy);
  }
}

ResultEncoder::~ResultEncoder() = default;

void ResultEncoder::Lay(const RecordLayout& layout, const SearchQuery& query) {
  layout_ = layout;
  query_ = query;
  if (layout_.withSource) fields_ = std::make_unique<SourceFields>(query, legacy_);
}

void ResultEncoder::StartLine(LineEncoding encoding, const UnitOrigin& origin) {
  if (origin.header) {
    // Held in the encoding it is written in; a file's mark would land in mid-result.
    Begin(encoding, RecordFields::DropsMark(layout_, true));
    receiving_ = true;
    held_ = false;
    heldInput_ = origin.input;
    heldWritten_ = Written(encoding);
    heldBytes_.clear();
    return;
  }
  WriteHeld(origin);
  // Behind the source fields a file's mark would be in mid-line.
  Begin(encoding,
        encoding_ != ResultEncoding::kOriginal || RecordFields::DropsMark(layout_, false));
  const LineEncoding written = Written(encoding);
  OpenTargetLine(written, origin);
  if (fields_) {
    text_.clear();
    fields_->Of(origin, Separator(origin), written, text_);
    target_.Write(text_);
  }
}

void ResultEncoder::Begin(LineEncoding encoding, bool dropMark) {
  line_ = encoding;
  carry_.clear();
  replaced_ = 0;
  beyondAscii_ = false;
  markPossible_ = dropMark;
  markSeen_ = 0;
}

LineEncoding ResultEncoder::Written(LineEncoding encoding) const {
  if (encoder_) return LineEncoding::kLegacy;
  if (decoder_) return LineEncoding::kUtf8;
  return encoding;
}

void ResultEncoder::OpenTargetLine(LineEncoding written, const UnitOrigin& origin) {
  target_.StartLine(written, origin);
  if (encoding_ == ResultEncoding::kUtf8Bom && atOutputStart_ && atOutputStart_()) {
    target_.Write(kUtf8Mark);
  }
}

void ResultEncoder::WriteHeld(const UnitOrigin& origin) {
  if (!held_) return;
  held_ = false;
  if (heldInput_ != origin.input || heldBytes_ == lastHeader_) return;
  UnitOrigin header = origin;
  header.header = true;
  header.keywords = {};
  OpenTargetLine(heldWritten_, header);
  if (fields_) target_.Write(fields_->Names(Separator(origin), heldWritten_));
  target_.Write(heldBytes_);
  target_.EndLine();
  lastHeader_ = heldBytes_;
}

char ResultEncoder::Separator(const UnitOrigin& origin) const {
  return RecordFields::Separator(layout_, origin.name);
}

void ResultEncoder::Out(std::string_view bytes) {
  if (receiving_) {
    heldBytes_.append(bytes);
  } else {
    target_.Write(bytes);
  }
}

void ResultEncoder::Write(std::string_view bytes) {
  if (markPossible_) bytes = PastMark(bytes);
  if (!bytes.empty()) Pass(bytes);
}

// Drops the UTF-8 mark at the start of a line, which may come in pieces of any size. Bytes held
// back as a possible start of it are passed on once they turn out not to be.
std::string_view ResultEncoder::PastMark(std::string_view bytes) {
  const std::size_t held = markSeen_;
  std::size_t taken = 0;
  while (markSeen_ < kUtf8Mark.size() && taken < bytes.size() &&
         bytes[taken] == kUtf8Mark[markSeen_]) {
    ++taken;
    ++markSeen_;
  }
  if (markSeen_ == kUtf8Mark.size()) {
    markPossible_ = false;
    return bytes.substr(taken);
  }
  if (taken == bytes.size()) return {};
  // Not the mark: what was held and all of this piece go on, in order.
  markPossible_ = false;
  if (held > 0) Pass(kUtf8Mark.substr(0, held));
  return bytes;
}

void ResultEncoder::Pass(std::string_view bytes) {
  if (Converts()) {
    Convert(bytes, false);
    return;
  }
  if (encoding_ == ResultEncoding::kOriginal) NoteBytes(bytes);
  Out(bytes);
}

void ResultEncoder::EndLine() {
  // A line that is only the start of the mark keeps those bytes.
  if (markPossible_ && markSeen_ > 0) Pass(kUtf8Mark.substr(0, markSeen_));
  markPossible_ = false;
  if (Converts()) Convert({}, true);
  if (receiving_) {
    receiving_ = false;
    held_ = true;
    return;
  }
  target_.EndLine();
  ++tally_.lines;
  if (replaced_ > 0) ++tally_.lossyLines;
  if (beyondAscii_) (line_ == LineEncoding::kLegacy ? tally_.legacyLines : tally_.utf8Lines) = true;
}

void ResultEncoder::AbandonLine() {
  carry_.clear();
  if (encoder_) encoder_->Reset();
  if (decoder_) decoder_->Reset();
  if (receiving_) {
    receiving_ = false;
    return;
  }
  target_.AbandonLine();
}

std::string_view ResultEncoder::UnitEnd() const {
  if (encoding_ != ResultEncoding::kOriginal) return {};
  return target_.UnitEnd();
}

std::unique_ptr<UnitFields> ResultEncoder::Fields() const {
  if (layout_.Plain()) return nullptr;
  return std::make_unique<RecordFields>(layout_, query_, legacy_);
}

void ResultEncoder::WriteUnits(const UnitRun& run) {
  if (!layout_.Plain()) {
    WriteLaidOut(run);
    return;
  }
  target_.WriteUnits(run);
  tally_.lines += static_cast<std::int64_t>(run.ends.size());
  if (run.legacyBeyondAscii) tally_.legacyLines = true;
  if (run.utf8BeyondAscii) tally_.utf8Lines = true;
}

// A header that begins the run is held as one that came alone would be, and written (or not)
// before the input's first record the same way.
void ResultEncoder::WriteLaidOut(const UnitRun& run) {
  std::size_t first = 0;
  std::size_t begin = 0;
  if (run.header) {
    held_ = true;
    heldInput_ = run.origin.input;
    heldWritten_ = run.headerEncoding;
    heldBytes_.assign(
        run.bytes.substr(run.lineAt[0], run.ends[0] - UnitEnd().size() - run.lineAt[0]));
    first = 1;
    begin = run.ends[0];
    if (run.ends.size() == 1) return;
  }
  WriteHeld(run.origin);
  runEnds_.clear();
  std::string_view bytes = run.bytes.substr(begin);
  if (layout_.withSource) {
    bytes = PutLines(run, first, begin);
  } else {
    for (std::size_t i = first; i < run.ends.size(); ++i) runEnds_.push_back(run.ends[i] - begin);
  }
  UnitRun records;
  records.bytes = bytes;
  records.ends = runEnds_;
  records.legacyBeyondAscii = run.legacyBeyondAscii;
  records.utf8BeyondAscii = run.utf8BeyondAscii;
  target_.WriteUnits(records);
  tally_.lines += static_cast<std::int64_t>(run.ends.size() - first);
  if (run.legacyBeyondAscii) tally_.legacyLines = true;
  if (run.utf8BeyondAscii) tally_.utf8Lines = true;
}

// The run's units from `first` on, which begin at `begin`, with their line numbers put in; the
// copy only ever grows, so its bytes are not cleared for every run.
std::string_view ResultEncoder::PutLines(const UnitRun& run, std::size_t first, std::size_t begin) {
  const std::size_t most =
      run.bytes.size() - begin + (run.ends.size() - first) * SourceFields::kLineRoom;
  if (runBytes_.size() < most) runBytes_.resize(most);
  char* const start = runBytes_.data();
  char* out = start;
  std::size_t from = begin;
  for (std::size_t i = first; i < run.ends.size(); ++i) {
    const std::size_t at = from + run.lineAt[i];
    std::memcpy(out, run.bytes.data() + from, at - from);
    out = SourceFields::Line(run.lines[i], out + (at - from));
    std::memcpy(out, run.bytes.data() + at, run.ends[i] - at);
    out += run.ends[i] - at;
    runEnds_.push_back(static_cast<std::size_t>(out - start));
    from = run.ends[i];
  }
  return std::string_view(start, static_cast<std::size_t>(out - start));
}

// A line already in the encoding asked for is written as it is.
bool ResultEncoder::Converts() const {
  return (encoder_ && line_ == LineEncoding::kUtf8) || (decoder_ && line_ == LineEncoding::kLegacy);
}

void ResultEncoder::Convert(std::string_view bytes, bool final) {
  // Only a character cut at the end of the last piece is carried: the piece itself is converted
  // where it lies.
  std::string_view in = bytes;
  if (!carry_.empty()) {
    carry_.append(bytes);
    in = carry_;
  }
  out_.clear();
  const std::size_t used = encoder_ ? encoder_->EncodeSome(in, final, out_, replaced_)
                                    : decoder_->DecodeSome(in, final, out_);
  if (in.data() == carry_.data()) {
    carry_.erase(0, used);
  } else {
    carry_.assign(in.substr(used));
  }
  if (!out_.empty()) Out(out_);
}

// Whether the line holds more than ASCII, looked for only while no line of its kind has.
void ResultEncoder::NoteBytes(std::string_view bytes) {
  const bool known = line_ == LineEncoding::kLegacy ? tally_.legacyLines : tally_.utf8Lines;
  if (!known && !beyondAscii_) beyondAscii_ = !Utf8::IsAscii(bytes);
}

}  // namespace lumvex
