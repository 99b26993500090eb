#include "engine/scan/Utf16UnitTester.h"

#include <algorithm>

namespace lumvex {

namespace {

// Whether a unit's text holds the keyword exactly where its units hold the keyword's units: true
// unless the keyword holds a unit that reading the text can make out of another (a space from
// U+0000, U+FFFD from an unpaired surrogate), one that never reaches a unit's text (U+0000, a
// line end) or an unpaired surrogate of its own.
bool UnitsAreExact(std::u16string_view keyword) {
  if (keyword.empty()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char16_t unit = keyword[i];
    if (unit == 0 || unit == u'\n' || unit == u'\r' || unit == u' ' ||
        unit == Utf16::kReplacement) {
      return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate not after a high one
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == keyword.size() || keyword[i + 1] < 0xDC00 || keyword[i + 1] > 0xDFFF) {
        return false;
      }
      ++i;
    }
  }
  return true;
}

}  // namespace

Utf16UnitTester::Utf16UnitTester(std::u16string keyword, bool prefilter, std::size_t bufferSize)
    : keyword_(std::move(keyword)),
      exact_(UnitsAreExact(keyword_)),
      wantPrefilter_(prefilter),
      bufferSize_(bufferSize) {}

void Utf16UnitTester::Use(const FileForm& form) {
  const ByteOrder order = form.utf16.value_or(ByteOrder::kLittleEndian);
  if (order_ == order) return;
  order_ = order;
  finder_.emplace(order);
  if (exact_) searcher_.emplace(keyword_, order);
  prefilter_ = wantPrefilter_ && exact_;
  // A piece boundary may cut the keyword, so its bytes but the last unit are kept for the next.
  searchLongUnits_ = prefilter_ && 2 * keyword_.size() + 4 <= bufferSize_ / 2;
}

std::optional<LineEncoding> Utf16UnitTester::Test(std::string_view unit, std::size_t hit) {
  // With exact units, a unit holds the keyword where its units do: every search hit is a match.
  if (prefilter_ && hit != kNoHit) return LineEncoding::kUtf8;
  text_.clear();
  Utf16::DecodeSome(unit, *order_, true, text_);
  if (text_.find(keyword_) == std::u16string::npos) return std::nullopt;
  return LineEncoding::kUtf8;
}

void Utf16UnitTester::StartLong() {
  longFound_ = false;
  longText_.clear();
}

std::size_t Utf16UnitTester::FeedLong(std::string_view bytes, std::int64_t, bool last) {
  if (longFound_) return 0;
  if (searchLongUnits_) {
    const char* const pieceEnd = bytes.data() + bytes.size();
    longFound_ = searcher_->Find(bytes.data(), pieceEnd) != pieceEnd;
    if (longFound_ || last) return 0;
    return std::min(bytes.size(), 2 * keyword_.size() - 2);
  }
  const std::size_t used = Utf16::DecodeSome(bytes, *order_, last, longText_);
  if (std::u16string_view(longText_).find(keyword_) != std::u16string_view::npos) {
    longFound_ = true;
    return 0;
  }
  // A later match may begin in the last keyword-length-minus-one units.
  const std::size_t tail = std::min(longText_.size(), keyword_.size() - 1);
  longText_.erase(0, longText_.size() - tail);
  return bytes.size() - used;
}

std::optional<LineEncoding> Utf16UnitTester::LongResult() const {
  return longFound_ ? std::optional(LineEncoding::kUtf8) : std::nullopt;
}

void Utf16UnitTester::HandOver(char* first, char* last, LineEncoding encoding, MatchSink& sink) {
  utf8_.clear();
  Utf16::ToUtf8(std::string_view(first, static_cast<std::size_t>(last - first)), *order_, true,
                utf8_);
  sink.StartLine(encoding);
  sink.Write(utf8_);
  sink.EndLine();
}

std::size_t Utf16UnitTester::HandOverPiece(char* first, std::size_t size, bool last,
                                           MatchSink& sink) {
  utf8_.clear();
  // A high surrogate at a piece's end is read again at the front of the next piece.
  const std::size_t used = Utf16::ToUtf8(std::string_view(first, size), *order_, last, utf8_);
  sink.Write(utf8_);
  return used;
}

}  // namespace lumvex
