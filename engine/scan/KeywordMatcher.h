#pragma once
// KeywordMatcher: decides whether one line (or record) of 8-bit text contains the keyword, and in
// which reading. In a UTF-8 file a line that is valid UTF-8 is read as UTF-8 only, any other line
// in the legacy code page; in any other file a line is read in the legacy code page and, when it
// is valid UTF-8, also as UTF-8 (see FileForm). It also knows the keyword's byte forms, so
// buffers can be searched for candidate lines before anything is decoded.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/find/PatternSearcher.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/CodePage.h"
#include "engine/text/CodePageImpl.h"
#include "engine/text/Iconv.h"

namespace lumvex {

class KeywordMatcher {
 public:
  KeywordMatcher(std::u16string keyword, const CodePage& legacy);

  // True when every line holding the keyword holds one of its byte forms, so only lines with a
  // search hit need testing. False when a form is not exact: a character the code page lacks or
  // stores in several ways, U+FFFD (any undecodable byte gives it), a lone surrogate.
  bool CanPrefilter() const {
    return !keyword_.empty() && utf8Form_.has_value() && legacyForm_.has_value();
  }
  const PatternSearcher& Searcher() const { return searcher_; }

  // The reading in which the line holds the keyword, if any; `utf8File` for a UTF-8 file. `from`:
  // no byte form of the keyword starts before this offset (where the search hit).
  std::optional<LineEncoding> Match(std::string_view line, bool utf8File, std::size_t from = 0);

  // Whether turning NUL into space can change a line's test. When it cannot (the keyword holds
  // neither and the code page reads both bytes alike), NUL bytes need replacing only in the
  // lines handed over, not in every buffer.
  bool NulMatters() const { return nulMatters_; }

  const std::u16string& Keyword() const { return keyword_; }
  // The keyword's bytes in UTF-8 and in the legacy code page; set when CanPrefilter().
  const std::optional<std::string>& Utf8Form() const { return utf8Form_; }
  const std::optional<std::string>& LegacyForm() const { return legacyForm_; }
  const CodePage::Impl& Legacy() const { return legacy_; }

 private:
  std::u16string keyword_;
  const CodePage::Impl& legacy_;
  std::optional<std::string> utf8Form_;
  std::optional<std::string> legacyForm_;
  PatternSearcher searcher_;
  bool nulMatters_;
  bool Utf8HoldsKeyword(std::string_view line, std::size_t from);
  bool LegacyHoldsKeyword(std::string_view line, std::size_t from);
  bool DecodedHoldsKeyword(std::string_view line, bool utf8);

  std::unique_ptr<Iconv> stream_;  // for a code page without tables
  std::u16string text_;            // decoded line, reused
};

}  // namespace lumvex
