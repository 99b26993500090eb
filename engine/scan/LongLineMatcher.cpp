#include "engine/scan/LongLineMatcher.h"

#include <algorithm>

#include "engine/scan/LineReading.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the last complete UTF-8 character in `bytes` (a character cut off at the end is
// left for the next piece).
std::size_t CompleteUtf8(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto c = static_cast<unsigned char>(bytes[size - back]);
    if (c < 0x80) return size;
    if (c >= 0xC0) {
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      return length > back ? size - back : size;
    }
  }
  return size;
}

// Where to go on searching after `searched` bytes for forms of up to `longest` bytes: a later
// match may begin in the last longest-minus-one bytes, and at least one byte waits for its
// follower.
std::size_t OverlapStart(std::size_t searched, std::size_t longest) {
  const std::size_t overlap = std::max<std::size_t>(longest, 2) - 1;
  return searched > overlap ? searched - overlap : 0;
}

}  // namespace

LongLineMatcher::LongLineMatcher(const KeywordMatcher& keyword, bool useForms, std::size_t maxKeep)
    : keyword_(keyword),
      // A piece's forms tell nothing of the cells they lie in: with whole cells, text is walked.
      useForms_(useForms && keyword.CanPrefilter() && keyword.Forms().Longest() + 4 <= maxKeep &&
                keyword.Cells() == nullptr),
      utf8Keywords_(keyword.Keywords()),
      legacyKeywords_(keyword.Keywords()) {
  if (!keyword_.Legacy().tabled) {
    stream_ = std::make_unique<Iconv>(keyword_.Legacy().name);
    checkStream_ = std::make_unique<Iconv>(keyword_.Legacy().name);
  }
}

void LongLineMatcher::Start(bool utf8File, bool collect) {
  utf8File_ = utf8File;
  collect_ = collect;
  utf8Valid_ = true;
  utf8Found_ = false;
  legacyFound_ = false;
  legacyDecodes_ = true;
  utf8Used_ = 0;
  legacyUsed_ = 0;
  checkedUsed_ = 0;
  utf8Text_.clear();
  legacyText_.clear();
  utf8Keywords_.Clear();
  legacyKeywords_.Clear();
  if (stream_) stream_->Reset();
  if (checkStream_) checkStream_->Reset();
  if (const WholeCell* cells = keyword_.Cells()) {
    if (!utf8Cells_) {
      utf8Cells_.emplace(keyword_.AllDecoded(), keyword_.Keywords());
      legacyCells_.emplace(keyword_.AllDecoded(), keyword_.Keywords());
    }
    utf8Cells_->Start(cells->Delimiter());
    legacyCells_->Start(cells->Delimiter());
  }
}

std::optional<LineEncoding> LongLineMatcher::Result() const {
  // In a UTF-8 file the legacy reading counts only for a line that is not UTF-8.
  const bool legacy = legacyFound_ && (!utf8File_ || !utf8Valid_);
  if (!legacy && !(utf8Valid_ && utf8Found_)) return std::nullopt;
  return LineReading(utf8Valid_, legacy, [this] { return legacyDecodes_; });
}

void LongLineMatcher::Collect(FoundKeywords& found) const {
  if (!utf8File_ || !utf8Valid_) found.Merge(legacyKeywords_);
  if (utf8Valid_) found.Merge(utf8Keywords_);
}

std::size_t LongLineMatcher::Feed(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (Decided()) {
    utf8Used_ = legacyUsed_ = checkedUsed_ = end;
    return 0;
  }
  if (useForms_) {
    FeedUtf8Form(bytes, offset, last);
    FeedLegacyForm(bytes, offset, last);
  } else {
    FeedUtf8(bytes, offset, last);
    FeedLegacy(bytes, offset, last);
  }
  FeedCheck(bytes, offset, last);
  return static_cast<std::size_t>(end - std::min({utf8Used_, legacyUsed_, checkedUsed_}));
}

void LongLineMatcher::FeedCheck(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (!CheckLegacy()) {
    checkedUsed_ = end;
    return;
  }
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(checkedUsed_ - offset));
  checkedUsed_ += static_cast<std::int64_t>(
      keyword_.Legacy().CheckSome(fresh, last, legacyDecodes_, checkStream_.get()));
}

void LongLineMatcher::FeedUtf8(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (!utf8Valid_) {
    utf8Used_ = end;  // the line is not UTF-8; only the other way still needs the bytes
    return;
  }
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(utf8Used_ - offset));
  utf8Used_ += static_cast<std::int64_t>(Utf8::DecodeSome(fresh, last, utf8Text_, utf8Valid_));
  if (!utf8Valid_) {
    utf8Used_ = end;
    return;
  }
  if (Utf8SearchDone()) {
    utf8Text_.clear();  // no need to search, but the rest of the line must still prove UTF-8
  } else if (Search(utf8Text_, Noted(utf8Keywords_), utf8Cells_, last)) {
    utf8Found_ = true;
  }
}

void LongLineMatcher::FeedLegacy(std::string_view bytes, std::int64_t offset, bool last) {
  if (legacyFound_ && !collect_) {
    legacyUsed_ = offset + static_cast<std::int64_t>(bytes.size());
    return;
  }
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(legacyUsed_ - offset));
  legacyUsed_ += static_cast<std::int64_t>(
      keyword_.Legacy().DecodeSome(fresh, last, legacyText_, stream_.get()));
  if (Search(legacyText_, Noted(legacyKeywords_), legacyCells_, last)) legacyFound_ = true;
}

// A valid UTF-8 line holds a keyword exactly where it holds the keyword's UTF-8 bytes: validate
// the complete characters and search the bytes, then go on from a character boundary that keeps
// the overlap.
void LongLineMatcher::FeedUtf8Form(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (!utf8Valid_) {
    utf8Used_ = end;
    return;
  }
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(utf8Used_ - offset));
  const std::size_t complete = last ? fresh.size() : CompleteUtf8(fresh);
  if (!Utf8::IsValid(fresh.substr(0, complete))) {
    utf8Valid_ = false;
    utf8Used_ = end;
    return;
  }
  const bool search = !Utf8SearchDone();
  if (search && keyword_.SearchForms(fresh, 0, false, true, Noted(utf8Keywords_)).utf8) {
    utf8Found_ = true;
  }
  if (last) {
    utf8Used_ = end;
    return;
  }
  std::size_t next = complete;
  if (!Utf8SearchDone()) {
    next = std::min(next, OverlapStart(fresh.size(), keyword_.Forms().Longest()));
    while (next > 0 && IsContinuation(fresh[next])) --next;
  }
  utf8Used_ += static_cast<std::int64_t>(next);
}

// With one byte form per character, the decoded line holds a keyword exactly where the bytes hold
// its form starting on a character boundary.
void LongLineMatcher::FeedLegacyForm(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (legacyFound_ && !collect_) {
    legacyUsed_ = end;
    return;
  }
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(legacyUsed_ - offset));
  // `fresh` begins on a character boundary.
  if (keyword_.SearchForms(fresh, 0, true, false, Noted(legacyKeywords_)).legacy) {
    legacyFound_ = true;
    if (!collect_) {
      legacyUsed_ = end;
      return;
    }
  }
  if (last) {
    legacyUsed_ = end;
    return;
  }
  const std::size_t target = OverlapStart(fresh.size(), keyword_.Forms().Longest());
  legacyUsed_ += static_cast<std::int64_t>(keyword_.Legacy().BoundaryAtOrAfter(fresh, 0, target));
}

bool LongLineMatcher::Search(std::u16string& text, FoundKeywords* found,
                             std::optional<LongCells>& cells, bool last) {
  return cells ? cells->Feed(text, last, found) : SearchAndKeepTail(text, found);
}

bool LongLineMatcher::SearchAndKeepTail(std::u16string& text, FoundKeywords* found) {
  const DecodedKeywords& keywords = keyword_.AllDecoded();
  const bool any = keywords.Search(text, found);
  // A later match may begin in the last longest-keyword-minus-one units.
  const std::size_t longest = keywords.Longest();
  const std::size_t keep = longest == 0 ? 0 : std::min(text.size(), longest - 1);
  text.erase(0, text.size() - keep);
  return any;
}

}  // namespace lumvex
