#pragma once
// Utf16UnitTester: the units of a file with a UTF-16 mark, read in the mark's byte order. A unit's
// text has U+0000 turned into a space and unpaired surrogates (also an odd last byte) into U+FFFD;
// it matches when it contains one of the keywords, and is handed over as UTF-8, since the result
// is a file of 8-bit lines.
//
// Buffers are searched for the keywords' UTF-16 units at unit boundaries; where every keyword's
// units are exact (see Utf16KeywordForms), every hit is a match and no unit is decoded unless it
// matches. With whole cells a hit is only a candidate: the unit's text is searched for keywords
// that are whole cells (WholeCell), and a long unit's text cut into cells as it comes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/scan/DecodedKeywords.h"
#include "engine/scan/LongCells.h"
#include "engine/scan/SearchQuery.h"
#include "engine/scan/UnitTester.h"
#include "engine/scan/Utf16KeywordForms.h"

namespace lumvex {

class Utf16UnitTester : public UnitTester {
 public:
  // `prefilter`: search the keywords' units before testing; `bufferSize`: the scanner's buffer.
  Utf16UnitTester(const SearchQuery& query, bool prefilter, std::size_t bufferSize);
  ~Utf16UnitTester() override;

  void Use(const FileForm& form) override;
  const UnitFinder& Finder() const override { return *finder_; }
  bool Prefilters() const override { return prefilter_; }
  const char* FindCandidate(const char* first, const char* last) const override {
    return forms_->Find(first, last);
  }
  std::optional<LineEncoding> Test(std::string_view unit, std::size_t hit, bool collect) override;
  void Collect(std::string_view unit, LineEncoding encoding, std::size_t hit,
               FoundKeywords& found) override;
  LineEncoding ReadingOf(std::string_view) override { return LineEncoding::kUtf8; }
  bool NulMatters() const override { return false; }
  void StartLong(bool collect) override;
  std::size_t FeedLong(std::string_view bytes, std::int64_t offset, bool last) override;
  std::optional<LineEncoding> LongResult() const override;
  void CollectLong(FoundKeywords& found) const override { found.Merge(longKeywords_); }
  void HandOver(char* first, char* last, LineEncoding encoding, const UnitOrigin& origin,
                MatchSink& sink) override;
  std::size_t HandOverPiece(char* first, std::size_t size, bool last, MatchSink& sink) override;

 private:
  // Whether the search finds an exact keyword in `unit` from `from` (with whole cells: one that is
  // a cell); marks them in `found`.
  bool MarkHits(std::string_view unit, std::size_t from, FoundKeywords* found);
  // Whether the decoded text of `unit` holds one of `keywords`; marks them in `found`.
  bool SearchDecoded(std::string_view unit, const DecodedKeywords& keywords, FoundKeywords* found);

  const SearchQuery query_;
  std::optional<WholeCell> cells_;
  bool wantPrefilter_;
  std::size_t bufferSize_;
  DecodedKeywords all_;  // every keyword, for units decoded whole

  // Tools for the current file's byte order, made again only when it changes.
  std::optional<ByteOrder> order_;
  std::optional<UnitFinder> finder_;
  std::unique_ptr<Utf16KeywordForms> forms_;
  DecodedKeywords inexact_;
  bool prefilter_ = false;
  bool searchLongUnits_ = false;  // a long unit's pieces are searched rather than decoded

  bool longFound_ = false;
  bool longCollect_ = false;
  FoundKeywords longKeywords_;
  std::u16string longText_;  // the decoded tail a keyword cut by a piece boundary begins in
  std::optional<LongCells> longCells_;  // with whole cells: a long unit's cells
  std::u16string text_;                 // a decoded unit, reused
  std::string utf8_;                    // a unit for the sink, reused
};

}  // namespace lumvex
