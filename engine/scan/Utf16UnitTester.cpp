#include "engine/scan/Utf16UnitTester.h"

#include <algorithm>

namespace lumvex {

Utf16UnitTester::Utf16UnitTester(const SearchQuery& query, bool prefilter, std::size_t bufferSize)
    : query_(query),
      wantPrefilter_(prefilter),
      bufferSize_(bufferSize),
      all_(query_),
      longKeywords_(query_.keywords.size()) {
  if (query_.wholeCell) cells_.emplace(query_);
}

Utf16UnitTester::~Utf16UnitTester() = default;

void Utf16UnitTester::Use(const FileForm& form) {
  if (cells_) cells_->Use(static_cast<unsigned char>(form.delimiter));
  const ByteOrder order = form.utf16.value_or(ByteOrder::kLittleEndian);
  if (order_ == order) return;
  order_ = order;
  finder_.emplace(order);
  forms_ = std::make_unique<Utf16KeywordForms>(query_, order);
  inexact_ = DecodedKeywords(query_, forms_->Inexact());
  prefilter_ = wantPrefilter_ && forms_->AllExact();
  // A piece boundary may cut a keyword, so its bytes but the last unit are kept for the next.
  searchLongUnits_ = prefilter_ && !cells_ && 2 * forms_->LongestBytes() + 4 <= bufferSize_ / 2;
}

std::optional<LineEncoding> Utf16UnitTester::Test(std::string_view unit, std::size_t hit, bool) {
  // With exact units, a unit holds a keyword where its units do: every search hit is a match, or
  // with whole cells every one that is a cell.
  if (prefilter_ && hit != kNoHit) {
    if (!cells_ || MarkHits(unit, hit, nullptr)) return LineEncoding::kUtf8;
    return std::nullopt;
  }
  if (SearchDecoded(unit, all_, nullptr)) return LineEncoding::kUtf8;
  return std::nullopt;
}

void Utf16UnitTester::Collect(std::string_view unit, LineEncoding, std::size_t hit,
                              FoundKeywords& found) {
  // No form begins before the search's hit.
  MarkHits(unit, hit == kNoHit ? 0 : hit, &found);
  SearchDecoded(unit, inexact_, &found);
}

bool Utf16UnitTester::MarkHits(std::string_view unit, std::size_t from, FoundKeywords* found) {
  const char* const first = unit.data();
  const char* const last = first + unit.size();
  if (cells_) {
    // Units and their text line up one to one, so a hit's place in the text is its unit's.
    text_.clear();
    Utf16::DecodeSome(unit, *order_, true, text_);
  }
  bool any = false;
  for (const char* at = forms_->Find(first + from, last); at != last;
       at = forms_->Find(at + 2, last)) {
    const auto place = static_cast<std::size_t>(at - first) / 2;
    forms_->ForEachTextAt(
        at, last, [&](std::uint32_t keyword, std::uint32_t text, std::size_t units) {
          if (cells_ && !cells_->Holds(std::u16string_view(text_), place, units, text)) return;
          any = true;
          if (found != nullptr) found->Mark(keyword);
        });
    if (any && found == nullptr) return true;
  }
  return any;
}

bool Utf16UnitTester::SearchDecoded(std::string_view unit, const DecodedKeywords& keywords,
                                    FoundKeywords* found) {
  if (keywords.Empty()) return false;
  text_.clear();
  Utf16::DecodeSome(unit, *order_, true, text_);
  return keywords.Search(text_, found, cells_ ? &*cells_ : nullptr);
}

void Utf16UnitTester::StartLong(bool collect) {
  longFound_ = false;
  longCollect_ = collect;
  longKeywords_.Clear();
  longText_.clear();
  if (cells_) {
    if (!longCells_) longCells_.emplace(all_, query_.keywords.size());
    longCells_->Start(cells_->Delimiter());
  }
}

std::size_t Utf16UnitTester::FeedLong(std::string_view bytes, std::int64_t, bool last) {
  if (longFound_ && !longCollect_) return 0;
  FoundKeywords* found = longCollect_ ? &longKeywords_ : nullptr;
  if (searchLongUnits_) {
    const char* const first = bytes.data();
    const char* const end = first + bytes.size();
    for (const char* at = forms_->Find(first, end); at != end; at = forms_->Find(at + 2, end)) {
      longFound_ = true;
      if (found == nullptr) return 0;
      forms_->ForEachAt(at, end, [&](std::uint32_t keyword) { found->Mark(keyword); });
    }
    if (last) return 0;
    return std::min(bytes.size(), forms_->LongestBytes() - 2);
  }
  const std::size_t used = Utf16::DecodeSome(bytes, *order_, last, longText_);
  if (longCells_) {
    if (longCells_->Feed(longText_, last, found)) longFound_ = true;
    return bytes.size() - used;
  }
  if (all_.Search(longText_, found)) {
    longFound_ = true;
    if (found == nullptr) return 0;
  }
  // A later match may begin in the last longest-keyword-minus-one units.
  const std::size_t tail = std::min(longText_.size(), all_.Longest() - 1);
  longText_.erase(0, longText_.size() - tail);
  return bytes.size() - used;
}

std::optional<LineEncoding> Utf16UnitTester::LongResult() const {
  return longFound_ ? std::optional(LineEncoding::kUtf8) : std::nullopt;
}

void Utf16UnitTester::HandOver(char* first, char* last, LineEncoding encoding,
                               const UnitOrigin& origin, MatchSink& sink) {
  utf8_.clear();
  Utf16::ToUtf8(std::string_view(first, static_cast<std::size_t>(last - first)), *order_, true,
                utf8_);
  sink.StartLine(encoding, origin);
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
