#pragma once
// KeywordMatcher: decides whether one line (or record) of 8-bit text holds one of a query's
// keywords, and in which reading. In a UTF-8 file a line that is valid UTF-8 is read as UTF-8
// only, any other line in the legacy code page; in any other file a line is read in the legacy
// code page and, when it is valid UTF-8, also as UTF-8 (see FileForm), the legacy reading coming
// first. The reading it answers for a matching line is the one its bytes are converted from
// (LineReading), which need not be the one that held the keyword. The keywords' byte forms
// (KeywordForms) are searched for; where a keyword's forms do not stand for it, the line is decoded
// (DecodedKeywords). With whole cells, a keyword found counts only where it is a whole cell
// (WholeCell), in both ways alike. It also tells which keywords a matching line holds, for the
// list of keywords that found nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/DecodedKeywords.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/KeywordForms.h"
#include "engine/scan/MatchSink.h"
#include "engine/scan/SearchQuery.h"
#include "engine/scan/WholeCell.h"
#include "engine/text/CodePage.h"
#include "engine/text/CodePageImpl.h"
#include "engine/text/Iconv.h"
#include "engine/text/Utf8.h"

namespace lumvex {

class KeywordMatcher {
 public:
  // `forms`: the query's byte forms already built (they are read-only, so the workers of a
  // parallel scan share one search); none: built here.
  KeywordMatcher(const SearchQuery& query, const CodePage& legacy,
                 std::shared_ptr<const KeywordForms> forms = nullptr);

  // True when every line holding a keyword holds one of their byte forms, so only lines with a
  // search hit need testing.
  bool CanPrefilter() const { return forms_->AllExact() && forms_->Longest() > 0; }
  // The first search hit in [first, last), or last.
  const char* Find(const char* first, const char* last) const {
    return forms_->Find(first, last, &cursor_);
  }
  // Between these the text searched does not change, so each search may resume the last one's
  // work (SearchCursor): a block's units, tested hit by hit.
  void OpenPass() { cursor_.Open(); }
  void ClosePass() { cursor_.Close(); }

  // Whether the line holds a keyword, and then the reading its bytes are converted from
  // (LineReading); `utf8File` for a line of a UTF-8 file. `from`: no form of a keyword begins
  // before this offset (where the search hit). `collect`: the line's keywords will be collected if
  // it matches, so the search goes through the whole line at once and notes them for Collect.
  std::optional<LineEncoding> Match(std::string_view line, bool utf8File, std::size_t from = 0,
                                    bool collect = false);
  // The reading a line that holds no keyword is converted from (a record file's header): UTF-8
  // where it is valid, as for a match that only its UTF-8 reading holds (a short GBK line passes
  // for UTF-8 about once in fifty, a UTF-8 line for GBK far more often), else the legacy one.
  static LineEncoding ReadingOfUnmatched(std::string_view line) {
    return Utf8::IsValid(line) ? LineEncoding::kUtf8 : LineEncoding::kLegacy;
  }
  // Marks in `found` every keyword the line holds in a reading that counts; `from` as for Match.
  // The keywords noted when this same line was matched with `collect` need no search.
  void Collect(std::string_view line, bool utf8File, FoundKeywords& found, std::size_t from = 0);

  // The lines now tested are records with this delimiter (0: lines), for a whole-cell search.
  void UseCells(char delimiter) {
    if (cells_) cells_->Use(static_cast<unsigned char>(delimiter));
  }
  // The whole-cell confirmation; none when any place a keyword occurs counts.
  const WholeCell* Cells() const { return cells_ ? &*cells_ : nullptr; }

  // Whether turning NUL into space can change a line's test. When it cannot (no keyword holds
  // either and the code page reads both bytes alike), NUL bytes need replacing only in the lines
  // handed over, not in every buffer.
  bool NulMatters() const { return nulMatters_; }

  struct Hits {
    bool legacy = false;
    bool utf8 = false;
  };
  // Searches the forms in `text` (which begins on a character boundary) from `from`: legacy
  // forms on character boundaries when `legacy`, UTF-8 forms when `utf8`; stops at the first
  // legacy hit unless it marks what it finds in `found`. With whole cells `text` is a whole line.
  Hits SearchForms(std::string_view text, std::size_t from, bool legacy, bool utf8,
                   FoundKeywords* found) const;

  const KeywordForms& Forms() const { return *forms_; }
  // Every keyword, to be looked for in decoded text (long lines whose forms do not serve).
  const DecodedKeywords& AllDecoded() const { return all_; }
  const CodePage::Impl& Legacy() const { return legacy_; }
  std::size_t Keywords() const { return forms_->Keywords(); }

 private:
  // The reading a line whose legacy reading holds a keyword is converted from (LineReading).
  LineEncoding ReadingOfLegacyMatch(std::string_view line, bool utf8Valid);
  // The keywords searched in the decoded text of one reading.
  bool SearchDecoded(std::string_view line, bool utf8, FoundKeywords* found);
  // SearchForms, marking the keywords found in `marks` (anything with Mark(keyword)).
  template <class Marks>
  Hits Search(std::string_view text, std::size_t from, bool legacy, bool utf8, Marks* marks) const;

  // The keywords of the last line matched with `collect`, in the readings that count.
  struct Noted {
    std::vector<std::uint32_t> keywords;
    std::string_view line;
    bool valid = false;  // the line is valid UTF-8
    void Mark(std::uint32_t keyword) { keywords.push_back(keyword); }
  };

  const CodePage::Impl& legacy_;
  std::shared_ptr<const KeywordForms> forms_;
  DecodedKeywords decoded_;
  DecodedKeywords all_;
  std::optional<WholeCell> cells_;
  bool nulMatters_;
  std::unique_ptr<Iconv> stream_;  // for a code page without tables
  std::u16string text_;            // decoded line, reused
  Noted noted_;
  // The searches' memory within a pass; the searches themselves change nothing else.
  mutable SearchCursor cursor_;
};

}  // namespace lumvex
