/*
 * Decides whether a line of 8-bit text holds a keyword, searching its bytes first and decoding it
 * only for keywords whose byte forms are not enough. Match picks the readings that count and runs
 * both searches. With `collect` it also leaves the keywords found by bytes in noted_, which a
 * following Collect on the same line takes up instead of searching again. Calls share noted_,
 * text_, stream_ and cursor_, so one matcher cannot serve two threads at once.
 */
#include "engine/scan/KeywordMatcher.h"

#include <algorithm>

#include "engine/scan/LineReading.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

// A keyword with a NUL or space, a code page without tables, or either byte being a lead byte
// settles it as true. Otherwise both bytes must give the same entry after every lead byte: for
// lead 0x81, entries 0x8100 and 0x8120 are compared.
bool NulCanMatter(const SearchQuery& query, const CodePage::Impl& legacy) {
  for (std::size_t t = 0; t < query.Texts(); ++t) {
    const std::u16string& keyword = query.Text(t);
    if (keyword.find(u'\0') != std::u16string::npos) return true;
    if (keyword.find(u' ') != std::u16string::npos) return true;
  }
  if (!legacy.tabled || legacy.lead[0] || legacy.lead[' ']) return true;
  for (std::size_t lead = 0; lead < 256; ++lead) {
    if (legacy.pairs[lead << 8] != legacy.pairs[lead << 8 | ' ']) return true;
  }
  return false;
}

}  // namespace

// forms_ must stay declared before decoded_, which is built from its inexact keywords.
KeywordMatcher::KeywordMatcher(const SearchQuery& query, const CodePage& legacy,
                               std::shared_ptr<const KeywordForms> forms)
    : legacy_(legacy.impl()),
      forms_(forms ? std::move(forms) : std::make_shared<const KeywordForms>(query, legacy_)),
      decoded_(query, forms_->Inexact()),
      all_(query),
      nulMatters_(NulCanMatter(query, legacy_)) {
  if (query.wholeCell) cells_.emplace(query);
  if (!legacy_.tabled) stream_ = std::make_unique<Iconv>(legacy_.name);
}

std::optional<LineEncoding> KeywordMatcher::Match(std::string_view line, bool utf8File,
                                                  std::size_t from, bool collect) {
  // Collect knows a line by address and length alone, and a reused buffer can hold other text at
  // the same place, so old notes are dropped first.
  noted_.line = {};
  if (collect) {
    // One search through the line that decides and notes alike.
    noted_.keywords.clear();
    noted_.valid = Utf8::IsValid(line);
    const bool legacy = !utf8File || !noted_.valid;
    const Hits hits = Search(line, from, legacy, noted_.valid, &noted_);
    noted_.line = line;
    if (legacy && (hits.legacy || SearchDecoded(line, false, nullptr))) {
      return ReadingOfLegacyMatch(line, noted_.valid);
    }
    if (noted_.valid && (hits.utf8 || SearchDecoded(line, true, nullptr))) {
      return LineEncoding::kUtf8;
    }
    return std::nullopt;
  }
  if (utf8File) {
    if (Utf8::IsValid(line)) {
      if (SearchForms(line, from, false, true, nullptr).utf8 ||
          SearchDecoded(line, true, nullptr)) {
        return LineEncoding::kUtf8;
      }
    } else if (SearchForms(line, from, true, false, nullptr).legacy ||
               SearchDecoded(line, false, nullptr)) {
      return LineEncoding::kLegacy;
    }
    return std::nullopt;
  }
  // The legacy reading first: it needs no validation, and it is the one that counts.
  const Hits hits = SearchForms(line, from, true, true, nullptr);
  if (hits.legacy || SearchDecoded(line, false, nullptr)) {
    return ReadingOfLegacyMatch(line, Utf8::IsValid(line));
  }
  // The UTF-8 forms were searched before validation; leaving here keeps a hit in an invalid line
  // from counting.
  if (!Utf8::IsValid(line)) return std::nullopt;
  if (hits.utf8 || SearchDecoded(line, true, nullptr)) return LineEncoding::kUtf8;
  return std::nullopt;
}

LineEncoding KeywordMatcher::ReadingOfLegacyMatch(std::string_view line, bool utf8Valid) {
  return LineReading(utf8Valid, true, [&] { return legacy_.Decodes(line, stream_.get()); });
}

// `utf8File` must be the value Match was given, as the notes cover only the readings that counted
// then.
void KeywordMatcher::Collect(std::string_view line, bool utf8File, FoundKeywords& found,
                             std::size_t from) {
  const bool known = noted_.line.data() == line.data() && noted_.line.size() == line.size();
  const bool valid = known ? noted_.valid : Utf8::IsValid(line);
  const bool legacy = !utf8File || !valid;
  if (known) {
    for (const std::uint32_t keyword : noted_.keywords) found.Mark(keyword);
  } else {
    Search(line, from, legacy, valid, &found);
  }
  // Match notes only byte-form hits, so the decoded searches run even for a known line.
  if (legacy) SearchDecoded(line, false, &found);
  if (valid) SearchDecoded(line, true, &found);
}

template <class Marks>
KeywordMatcher::Hits KeywordMatcher::Search(std::string_view line, std::size_t from, bool legacy,
                                            bool utf8, Marks* found) const {
  Hits hits;
  const char* const start = line.data();
  const char* const last = start + line.size();
  std::size_t boundary = 0;  // a character boundary of the legacy reading at or before the hit
  const auto note = [&](const char* hit) {
    const auto at = static_cast<std::size_t>(hit - start);
    forms_->ForEachAt(hit, last, [&](const KeywordForms::Form& form) {
      const bool isUtf8 = form.kind == KeywordForms::Kind::kUtf8;
      if (isUtf8) {
        if (!utf8) return;
      } else {
        if (!legacy) return;
        // A trail byte can look like a form's first byte: only a hit on a boundary counts.
        boundary = legacy_.BoundaryAtOrAfter(line, boundary, at);
        // With a lead byte at 0 and its trail byte 'A' at 1, a hit for "A" at 1 moves the boundary
        // to 2, and the form is dropped.
        if (boundary != at) return;
      }
      if (cells_ && !cells_->Holds(line, at, forms_->Length(form), form.text)) return;
      (isUtf8 ? hits.utf8 : hits.legacy) = true;
      if (found != nullptr) found->Mark(form.keyword);
    });
  };
  // Decided: a legacy hit comes first, and a UTF-8 hit where the legacy reading does not count.
  const auto decided = [&] { return found == nullptr && (hits.legacy || (hits.utf8 && !legacy)); };
  const char* first = start + from;
  // The search usually hit right here: no search is needed to see what begins at `from`.
  if (first < last) {
    note(first);
    ++first;
  }
  while (first < last && !decided()) {
    const char* hit = forms_->Find(first, last, &cursor_);
    if (hit == last) break;
    note(hit);
    // Going on one byte after the hit, not after the keyword, keeps overlapping places: "aa" in
    // "aaa" is tried at 0 and 1.
    first = hit + 1;
  }
  return hits;
}

KeywordMatcher::Hits KeywordMatcher::SearchForms(std::string_view text, std::size_t from,
                                                 bool legacy, bool utf8,
                                                 FoundKeywords* found) const {
  return Search(text, from, legacy, utf8, found);
}

// With `utf8` the callers have already validated the line, so the flag DecodeSome sets is not
// read.
bool KeywordMatcher::SearchDecoded(std::string_view line, bool utf8, FoundKeywords* found) {
  if (decoded_.Empty()) return false;
  text_.clear();
  if (utf8) {
    bool valid = true;
    Utf8::DecodeSome(line, true, text_, valid);
  } else {
    // The stream is reused, and conversion state left by an earlier line would change how this one
    // decodes.
    if (stream_) stream_->Reset();
    legacy_.DecodeSome(line, true, text_, stream_.get());
  }
  return decoded_.Search(text_, found, Cells());
}

}  // namespace lumvex
