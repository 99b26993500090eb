#include "engine/run/ResultEncoder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/source/SourceKind.h"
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
  if (layout_.withSource) fields_ = std::make_unique<SourceFields>(query, legacy_);
}

void ResultEncoder::StartLine(LineEncoding encoding, const UnitOrigin& origin) {
  if (origin.header) {
    // Held in the encoding it is written in; a file's mark would land in mid-result.
    Begin(encoding, true);
    receiving_ = true;
    held_ = false;
    heldInput_ = origin.input;
    heldWritten_ = Written(encoding);
    heldBytes_.clear();
    return;
  }
  WriteHeld(origin);
  // Behind the source fields a file's mark would be in mid-line.
  Begin(encoding, encoding_ != ResultEncoding::kOriginal || layout_.withSource);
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
  if (!layout_.recordDelimiter) return ',';
  const char delimiter = SourceKind::ForName(origin.name).delimiter;
  return delimiter == 0 ? ',' : delimiter;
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
  if (encoding_ != ResultEncoding::kOriginal || !layout_.Plain()) return {};
  return target_.UnitEnd();
}

void ResultEncoder::WriteUnits(const UnitRun& run) {
  target_.WriteUnits(run);
  tally_.lines += static_cast<std::int64_t>(run.ends.size());
  if (run.legacyBeyondAscii) tally_.legacyLines = true;
  if (run.utf8BeyondAscii) tally_.utf8Lines = true;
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
