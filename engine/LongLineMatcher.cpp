/*
 * Feed gives each piece to both decoders, which count the line's bytes they have used separately;
 * the one further behind sets how many bytes must be passed again. Start must precede every line,
 * because counts, kept text and results carry over between calls.
 */
#include "engine/LongLineMatcher.h"

#include <algorithm>

#include "engine/Utf8.h"

namespace lumvex {

LongLineMatcher::LongLineMatcher(const KeywordMatcher& keyword) : keyword_(keyword) {
  if (!keyword_.Legacy().tabled) stream_ = std::make_unique<Iconv>(keyword_.Legacy().name);
}

void LongLineMatcher::Start() {
  utf8Valid_ = true;
  utf8Found_ = false;
  legacyFound_ = false;
  utf8Used_ = 0;
  legacyUsed_ = 0;
  utf8Text_.clear();
  legacyText_.clear();
  if (stream_) stream_->Reset();
}

std::size_t LongLineMatcher::Feed(std::string_view bytes, std::int64_t offset, bool last) {
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  if (Decided()) {
    // Later bytes cannot change the answer: both ways found the keyword, or UTF-8 is ruled out and
    // the legacy way found it.
    utf8Used_ = legacyUsed_ = end;
    return 0;
  }
  FeedUtf8(bytes, offset, last);
  FeedLegacy(bytes, offset, last);
  // If a piece ends at 100 with 98 bytes used as UTF-8 and 99 as legacy, this returns 2, and the
  // next offset must be 98.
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
  // The way that is ahead skips what it already decoded: at offset 98 with 99 used, one byte is
  // dropped.
  const std::string_view fresh = bytes.substr(static_cast<std::size_t>(legacyUsed_ - offset));
  legacyUsed_ += static_cast<std::int64_t>(
      keyword_.Legacy().DecodeSome(fresh, last, legacyText_, stream_.get()));
  legacyFound_ = SearchAndKeepTail(legacyText_);
}

bool LongLineMatcher::SearchAndKeepTail(std::u16string& text) {
  const std::u16string& keyword = keyword_.Keyword();
  if (std::u16string_view(text).find(keyword) != std::u16string_view::npos) return true;
  // A later match may begin in the last keyword-length-minus-one units.
  const std::size_t keep = keyword.empty() ? 0 : std::min(text.size(), keyword.size() - 1);
  // A 4-unit keyword keeps 3 units, too few to match again alone.
  text.erase(0, text.size() - keep);
  return false;
}

}  // namespace lumvex
