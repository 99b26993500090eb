#include "engine/scan/LongLineMatcher.h"

#include <algorithm>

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

// Where to go on searching for `form` after `searched` bytes: a later match may begin in the
// last form-length-minus-one bytes, and at least one byte waits for its follower.
std::size_t OverlapStart(std::size_t searched, std::size_t formSize) {
  const std::size_t overlap = std::max<std::size_t>(formSize, 2) - 1;
  return searched > overlap ? searched - overlap : 0;
}

}  // namespace

LongLineMatcher::LongLineMatcher(const KeywordMatcher& keyword, bool useForms, std::size_t maxKeep)
    : keyword_(keyword),
      useForms_(useForms && keyword.CanPrefilter() && keyword.Utf8Form()->size() + 4 <= maxKeep &&
                keyword.LegacyForm()->size() + 4 <= maxKeep) {
  if (!keyword_.Legacy().tabled) stream_ = std::make_unique<Iconv>(keyword_.Legacy().name);
}

void LongLineMatcher::Start(bool utf8File) {
  utf8File_ = utf8File;
  utf8Valid_ = true;
  utf8Found_ = false;
  legacyFound_ = false;
  utf8Used_ = 0;
  legacyUsed_ = 0;
  utf8Text_.clear();
  legacyText_.clear();
  if (stream_) stream_->Reset();
}

std::optional<LineEncoding> LongLineMatcher::Result() const {
  const bool utf8 = utf8Valid_ && utf8Found_;
  if (utf8File_) {
    if (utf8Valid_) return utf8 ? std::optional(LineEncoding::kUtf8) : std::nullopt;
    return legacyFound_ ? std::optional(LineEncoding::kLegacy) : std::nullopt;
  }
  if (legacyFound_) return LineEncoding::kLegacy;
  return utf8 ? std::optional(LineEncoding::kUtf8) : std::nullopt;
}

std::size_t LongLineMatcher::Feed(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (Decided()) {
    utf8Used_ = legacyUsed_ = end;
    return 0;
  }
  if (useForms_) {
    FeedUtf8Form(bytes, offset, last);
    FeedLegacyForm(bytes, offset, last);
  } else {
    FeedUtf8(bytes, offset, last);
    FeedLegacy(bytes, offset, last);
  }
  return static_cast<std::size_t>(end - std::min(utf8Used_, legacyUsed_));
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
  if (utf8Found_) {
    utf8Text_.clear();  // found, but the rest of the line must still prove to be UTF-8
  } else {
    utf8Found_ = SearchAndKeepTail(utf8Text_);
  }
}

void LongLineMatcher::FeedLegacy(std::string_view bytes, std::int64_t offset, bool last) {
  if (legacyFound_) {
    legacyUsed_ = offset + static_cast<std::int64_t>(bytes.size());
    return;
  }
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(legacyUsed_ - offset));
  legacyUsed_ += static_cast<std::int64_t>(
      keyword_.Legacy().DecodeSome(fresh, last, legacyText_, stream_.get()));
  legacyFound_ = SearchAndKeepTail(legacyText_);
}

// A valid UTF-8 line holds the keyword exactly where it holds its UTF-8 bytes: validate the
// complete characters and search the bytes, then go on from a character boundary that keeps the
// overlap.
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
  const std::string& form = *keyword_.Utf8Form();
  if (!utf8Found_) utf8Found_ = fresh.find(form) != std::string_view::npos;
  if (last) {
    utf8Used_ = end;
    return;
  }
  std::size_t next = complete;
  if (!utf8Found_) {
    next = std::min(next, OverlapStart(fresh.size(), form.size()));
    while (next > 0 && IsContinuation(fresh[next])) --next;
  }
  utf8Used_ += static_cast<std::int64_t>(next);
}

// With one byte form per character, the decoded line holds the keyword exactly where the bytes
// hold its form starting on a character boundary.
void LongLineMatcher::FeedLegacyForm(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (legacyFound_) {
    legacyUsed_ = end;
    return;
  }
  const CodePage::Impl& legacy = keyword_.Legacy();
  const std::string& form = *keyword_.LegacyForm();
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(legacyUsed_ - offset));
  std::size_t boundary = 0;  // fresh begins on a character boundary
  if (legacy.FindOnBoundary(fresh, form, 0, boundary) != std::string_view::npos) {
    legacyFound_ = true;
    legacyUsed_ = end;
    return;
  }
  if (last) {
    legacyUsed_ = end;
    return;
  }
  const std::size_t target = OverlapStart(fresh.size(), form.size());
  const std::size_t from = boundary <= target ? boundary : 0;
  legacyUsed_ += static_cast<std::int64_t>(legacy.BoundaryAtOrAfter(fresh, from, target));
}

bool LongLineMatcher::SearchAndKeepTail(std::u16string& text) {
  const std::u16string& keyword = keyword_.Keyword();
  if (std::u16string_view(text).find(keyword) != std::u16string_view::npos) return true;
  // A later match may begin in the last keyword-length-minus-one units.
  const std::size_t keep = keyword.empty() ? 0 : std::min(text.size(), keyword.size() - 1);
  text.erase(0, text.size() - keep);
  return false;
}

}  // namespace lumvex
