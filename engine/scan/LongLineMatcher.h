#pragma once
// LongLineMatcher: tests a line (or record) too long for the read buffer, fed to it piece by
// piece, with the readings KeywordMatcher gives a line. Whether the line is valid UTF-8 is known
// only at its end, so it is read both ways at once, each way carrying its state and an overlap of
// the longest keyword across pieces. Where every keyword's byte forms stand for it, the pieces are
// only validated and searched for them; otherwise both ways decode to UTF-16.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scan/FoundKeywords.h"
#include "engine/scan/KeywordMatcher.h"
#include "engine/text/Iconv.h"

namespace lumvex {

class LongLineMatcher {
 public:
  // `useForms`: search byte forms where they serve. `maxKeep`: the most bytes Feed may ask to be
  // passed again (the room the caller has for them).
  LongLineMatcher(const KeywordMatcher& keyword, bool useForms, std::size_t maxKeep);

  // Begins a new line, of a UTF-8 file when `utf8File`; with `collect`, every keyword the line
  // holds is noted for Collect (which costs reading the whole line in both ways).
  void Start(bool utf8File, bool collect = false);

  // Feeds bytes of the line; `offset` is where `bytes` begin in the line. `last` says the line
  // ends with them. Returns how many bytes at the end could not be used yet (an incomplete
  // character, or the overlap): the next call must pass them again at the front.
  std::size_t Feed(std::string_view bytes, std::int64_t offset, bool last);

  // After the last Feed: the reading in which the line holds a keyword, if any.
  std::optional<LineEncoding> Result() const;
  // After the last Feed of a line started with `collect`: marks in `found` the keywords it holds
  // in a reading that counts.
  void Collect(FoundKeywords& found) const;

 private:
  // Nothing fed later can change the result (in a UTF-8 file, the line's validity decides the
  // reading until its end; while collecting, every keyword must be seen).
  bool Decided() const { return !collect_ && legacyFound_ && (!utf8File_ || !utf8Valid_); }
  FoundKeywords* Noted(FoundKeywords& set) { return collect_ ? &set : nullptr; }
  void FeedUtf8(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacy(std::string_view bytes, std::int64_t offset, bool last);
  void FeedUtf8Form(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacyForm(std::string_view bytes, std::int64_t offset, bool last);
  // Searches `text` (the overlap kept from before plus new text) and keeps its tail.
  bool SearchAndKeepTail(std::u16string& text, FoundKeywords* found);

  const KeywordMatcher& keyword_;
  bool useForms_;
  std::unique_ptr<Iconv> stream_;
  bool utf8File_ = false;
  bool collect_ = false;
  bool utf8Valid_ = true;
  bool utf8Found_ = false;
  bool legacyFound_ = false;
  std::int64_t utf8Used_ = 0;    // bytes of the line read as UTF-8 (a character boundary)
  std::int64_t legacyUsed_ = 0;  // bytes of the line read in the legacy code page (a boundary)
  std::u16string utf8Text_;
  std::u16string legacyText_;
  FoundKeywords utf8Keywords_;  // while collecting: the keywords each reading holds
  FoundKeywords legacyKeywords_;
};

}  // namespace lumvex
