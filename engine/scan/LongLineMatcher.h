#pragma once
// LongLineMatcher: tests a line (or record) too long for the read buffer, fed to it piece by
// piece, with the readings KeywordMatcher gives a line. Whether the line is valid UTF-8 is known
// only at its end, so it is read both ways at once, each way carrying its state and an overlap of
// the keyword's length across pieces. Where the keyword's
// byte forms are exact, the pieces are only validated and searched for them; otherwise both
// ways decode to UTF-16.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scan/KeywordMatcher.h"
#include "engine/text/Iconv.h"

namespace lumvex {

class LongLineMatcher {
 public:
  // `useForms`: search byte forms where they are exact. `maxKeep`: the most bytes Feed may ask
  // to be passed again (the room the caller has for them).
  LongLineMatcher(const KeywordMatcher& keyword, bool useForms, std::size_t maxKeep);

  // Begins a new line, of a UTF-8 file when `utf8File`.
  void Start(bool utf8File);

  // Feeds bytes of the line; `offset` is where `bytes` begin in the line. `last` says the line
  // ends with them. Returns how many bytes at the end could not be used yet (an incomplete
  // character): the next call must pass them again at the front.
  std::size_t Feed(std::string_view bytes, std::int64_t offset, bool last);

  // After the last Feed: the reading in which the line holds the keyword, if any.
  std::optional<LineEncoding> Result() const;

 private:
  // Nothing fed later can change the result (in a UTF-8 file, the line's validity decides the
  // reading until its end).
  bool Decided() const { return legacyFound_ && (!utf8File_ || !utf8Valid_); }
  void FeedUtf8(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacy(std::string_view bytes, std::int64_t offset, bool last);
  void FeedUtf8Form(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacyForm(std::string_view bytes, std::int64_t offset, bool last);
  // Searches `text` (the overlap kept from before plus new text) and keeps its tail.
  bool SearchAndKeepTail(std::u16string& text);

  const KeywordMatcher& keyword_;
  bool useForms_;
  std::unique_ptr<Iconv> stream_;
  bool utf8File_ = false;
  bool utf8Valid_ = true;
  bool utf8Found_ = false;
  bool legacyFound_ = false;
  std::int64_t utf8Used_ = 0;    // bytes of the line read as UTF-8 (a character boundary)
  std::int64_t legacyUsed_ = 0;  // bytes of the line read in the legacy code page (a boundary)
  std::u16string utf8Text_;
  std::u16string legacyText_;
};

}  // namespace lumvex
