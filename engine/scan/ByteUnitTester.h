#pragma once
// ByteUnitTester: the units of 8-bit text, tested in the legacy code page and as UTF-8 by the
// rules of KeywordMatcher; a matching unit is handed over with its NUL bytes as spaces.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/find/ByteFinder.h"
#include "engine/scan/KeywordMatcher.h"
#include "engine/scan/LongLineMatcher.h"
#include "engine/scan/UnitTester.h"
#include "engine/text/CodePage.h"

namespace lumvex {

class ByteUnitTester : public UnitTester {
 public:
  // `prefilter`: search the keywords' byte forms before testing; `maxKeep`: the most bytes a
  // long unit's piece may ask to be fed again.
  // `forms`: as KeywordMatcher takes them.
  ByteUnitTester(const SearchQuery& query, const CodePage& legacy, bool prefilter,
                 std::size_t maxKeep, std::shared_ptr<const KeywordForms> forms = nullptr);

  void Use(const FileForm& form) override {
    utf8File_ = form.utf8;
    matcher_.UseCells(form.delimiter);
  }
  const UnitFinder& Finder() const override { return finder_; }
  bool Prefilters() const override { return prefilter_; }
  const char* FindCandidate(const char* first, const char* last) const override;
  void OpenPass() override { matcher_.OpenPass(); }
  void ClosePass() override { matcher_.ClosePass(); }
  std::optional<LineEncoding> Test(std::string_view unit, std::size_t hit, bool collect) override;
  void Collect(std::string_view unit, LineEncoding, std::size_t hit,
               FoundKeywords& found) override {
    matcher_.Collect(unit, utf8File_, found, hit == kNoHit ? 0 : hit);
  }
  LineEncoding ReadingOf(std::string_view unit) override {
    return KeywordMatcher::ReadingOfUnmatched(unit);
  }
  bool NulMatters() const override { return matcher_.NulMatters(); }
  void StartLong(bool collect) override { long_.Start(utf8File_, collect); }
  std::size_t FeedLong(std::string_view bytes, std::int64_t offset, bool last) override {
    return long_.Feed(bytes, offset, last);
  }
  std::optional<LineEncoding> LongResult() const override { return long_.Result(); }
  void CollectLong(FoundKeywords& found) const override { long_.Collect(found); }
  void HandOver(char* first, char* last, LineEncoding encoding, const UnitOrigin& origin,
                MatchSink& sink) override;
  std::size_t HandOverPiece(char* first, std::size_t size, bool last, MatchSink& sink) override;

 private:
  UnitFinder finder_;
  ByteFinder nul_;  // made once: the NUL bytes of every matching unit are replaced
  KeywordMatcher matcher_;
  LongLineMatcher long_;
  bool prefilter_;
  bool utf8File_ = false;
};

}  // namespace lumvex
