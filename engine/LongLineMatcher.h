#pragma once
// LongLineMatcher: tests a line too long for the read buffer, fed to it piece by piece. Whether
// the line is valid UTF-8 is known only at its end, so it is decoded both ways at once, each way
// carrying its decoder state and the keyword's length of text across pieces.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Iconv.h"
#include "engine/KeywordMatcher.h"

namespace lumvex {

class LongLineMatcher {
 public:
  explicit LongLineMatcher(const KeywordMatcher& keyword);

  // Begins a new line.
  void Start();

  // Feeds bytes of the line; `offset` is where `bytes` begin in the line. `last` says the line
  // ends with them. Returns how many bytes at the end could not be used yet (an incomplete
  // character): the next call must pass them again at the front.
  std::size_t Feed(std::string_view bytes, std::int64_t offset, bool last);

  // After the last Feed: whether the line contains the keyword.
  bool Matched() const { return utf8Valid_ ? utf8Found_ : legacyFound_; }

 private:
  bool Decided() const { return legacyFound_ && (utf8Found_ || !utf8Valid_); }
  void FeedUtf8(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacy(std::string_view bytes, std::int64_t offset, bool last);
  // Searches `text` (the overlap kept from before plus new text) and keeps its tail.
  bool SearchAndKeepTail(std::u16string& text);

  const KeywordMatcher& keyword_;
  std::unique_ptr<Iconv> stream_;
  bool utf8Valid_ = true;
  bool utf8Found_ = false;
  bool legacyFound_ = false;
  std::int64_t utf8Used_ = 0;    // bytes of the line decoded as UTF-8
  std::int64_t legacyUsed_ = 0;  // bytes of the line decoded in the legacy code page
  std::u16string utf8Text_;
  std::u16string legacyText_;
};

}  // namespace lumvex
