#pragma once
// LongLineMatcher: tests a line (or record) too long for the read buffer, fed to it piece by
// piece, with the readings KeywordMatcher gives a line. Whether the line is valid UTF-8 is known
// only at its end, so it is read both ways at once, each way carrying its state and an overlap of
// the longest keyword across pieces. Where every keyword's byte forms stand for it, the pieces are
// only validated and searched for them; otherwise both ways decode to UTF-16. With whole cells,
// each way's text is cut into cells as it comes (LongCells), and a cell counts when its text is
// a keyword.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scan/FoundKeywords.h"
#include "engine/scan/KeywordMatcher.h"
#include "engine/scan/LongCells.h"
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

  // After the last Feed: whether the line holds a keyword, and then the reading its bytes are
  // converted from (LineReading).
  std::optional<LineEncoding> Result() const;
  // After the last Feed of a line started with `collect`: marks in `found` the keywords it holds
  // in a reading that counts.
  void Collect(FoundKeywords& found) const;

 private:
  // Nothing fed later can change the result (while the line may be UTF-8, its validity decides
  // the reading until its end; while collecting, every keyword must be seen).
  bool Decided() const { return !collect_ && legacyFound_ && !utf8Valid_; }
  // The UTF-8 reading's keywords still matter: it may be the one that counts.
  bool Utf8SearchDone() const { return !collect_ && (utf8Found_ || (legacyFound_ && !utf8File_)); }
  // Whether the legacy reading decodes still matters: a valid UTF-8 line of a legacy file is
  // converted from UTF-8 when it does not.
  bool CheckLegacy() const { return !utf8File_ && utf8Valid_ && legacyDecodes_; }
  void FeedCheck(std::string_view bytes, std::int64_t offset, bool last);
  FoundKeywords* Noted(FoundKeywords& set) { return collect_ ? &set : nullptr; }
  void FeedUtf8(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacy(std::string_view bytes, std::int64_t offset, bool last);
  void FeedUtf8Form(std::string_view bytes, std::int64_t offset, bool last);
  void FeedLegacyForm(std::string_view bytes, std::int64_t offset, bool last);
  // Searches `text` (the overlap kept from before plus new text) and keeps its tail; with whole
  // cells, hands it to the reading's `cells` (`last`: the line ends with it) and keeps nothing.
  bool SearchAndKeepTail(std::u16string& text, FoundKeywords* found);
  bool Search(std::u16string& text, FoundKeywords* found, std::optional<LongCells>& cells,
              bool last);

  const KeywordMatcher& keyword_;
  bool useForms_;
  std::unique_ptr<Iconv> stream_;
  std::unique_ptr<Iconv> checkStream_;  // the legacy check's own, for a code page without tables
  bool utf8File_ = false;
  bool collect_ = false;
  bool utf8Valid_ = true;
  bool utf8Found_ = false;
  bool legacyFound_ = false;
  bool legacyDecodes_ = true;
  std::int64_t utf8Used_ = 0;     // bytes of the line read as UTF-8 (a character boundary)
  std::int64_t legacyUsed_ = 0;   // bytes of the line read in the legacy code page (a boundary)
  std::int64_t checkedUsed_ = 0;  // bytes of the line checked to decode in the legacy code page
  std::u16string utf8Text_;
  std::u16string legacyText_;
  FoundKeywords utf8Keywords_;  // while collecting: the keywords each reading holds
  FoundKeywords legacyKeywords_;
  std::optional<LongCells> utf8Cells_;  // with whole cells: each reading's cells
  std::optional<LongCells> legacyCells_;
};

}  // namespace lumvex
