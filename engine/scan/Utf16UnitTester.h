#pragma once
// Utf16UnitTester: the units of a file with a UTF-16 mark, read in the mark's byte order. A unit's
// text has U+0000 turned into a space and unpaired surrogates (also an odd last byte) into U+FFFD;
// it matches when it contains the keyword (exact, case-sensitive), and is handed over as UTF-8,
// since the result is a file of 8-bit lines.
//
// Buffers are searched for the keyword's UTF-16 bytes at unit boundaries; where the keyword's units
// are exact (see UnitsAreExact), every hit is a match and no unit is decoded unless it matches.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/find/Utf16Searcher.h"
#include "engine/scan/UnitTester.h"

namespace lumvex {

class Utf16UnitTester : public UnitTester {
 public:
  // `prefilter`: search the keyword's units before testing; `bufferSize`: the scanner's buffer.
  Utf16UnitTester(std::u16string keyword, bool prefilter, std::size_t bufferSize);

  void Use(const FileForm& form) override;
  const UnitFinder& Finder() const override { return *finder_; }
  bool Prefilters() const override { return prefilter_; }
  const char* FindCandidate(const char* first, const char* last) const override {
    return searcher_->Find(first, last);
  }
  std::optional<LineEncoding> Test(std::string_view unit, std::size_t hit) override;
  bool NulMatters() const override { return false; }
  void StartLong() override;
  std::size_t FeedLong(std::string_view bytes, std::int64_t offset, bool last) override;
  std::optional<LineEncoding> LongResult() const override;
  void HandOver(char* first, char* last, LineEncoding encoding, MatchSink& sink) override;
  std::size_t HandOverPiece(char* first, std::size_t size, bool last, MatchSink& sink) override;

 private:
  std::u16string keyword_;
  bool exact_;  // the keyword's units can be searched for instead of decoding units
  bool wantPrefilter_;
  std::size_t bufferSize_;

  // Tools for the current file's byte order, made again only when it changes.
  std::optional<ByteOrder> order_;
  std::optional<UnitFinder> finder_;
  std::optional<Utf16Searcher> searcher_;  // only when exact
  bool prefilter_ = false;
  bool searchLongUnits_ = false;  // a long unit's pieces are searched rather than decoded

  bool longFound_ = false;
  std::u16string longText_;  // the decoded tail a keyword cut by a piece boundary begins in
  std::u16string text_;      // a decoded unit, reused
  std::string utf8_;         // a unit for the sink, reused
};

}  // namespace lumvex
