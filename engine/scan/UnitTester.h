#pragma once
// UnitTester: what the scanner asks about the units (lines or records) of one kind of text: where
// the keyword may be, whether a unit holds it and in which reading, and how a matching unit
// reaches the sink. ByteUnitTester reads 8-bit text (UTF-8 and the legacy code page),
// Utf16UnitTester the text of a file with a UTF-16 mark; the scanner's loop is the same for both.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/find/UnitFinder.h"
#include "engine/scan/FileForm.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class UnitTester {
 public:
  // No search hit is known for the unit.
  static constexpr std::size_t kNoHit = static_cast<std::size_t>(-1);

  virtual ~UnitTester() = default;

  // A file of this form begins.
  virtual void Use(const FileForm& form) = 0;
  // The searches among this text's units.
  virtual const UnitFinder& Finder() const = 0;

  // True when only the units holding a search hit need testing.
  virtual bool Prefilters() const = 0;
  // The first search hit in [first, last), which begins at a unit boundary; last when none.
  virtual const char* FindCandidate(const char* first, const char* last) const = 0;
  // From OpenPass to ClosePass the block searched does not change (but for the NUL bytes of
  // the units handed over), so the search may carry its work from one call to the next.
  virtual void OpenPass() {}
  virtual void ClosePass() {}
  // Opens a pass for its scope.
  class Pass {
   public:
    explicit Pass(UnitTester& tester) : tester_(tester) { tester_.OpenPass(); }
    ~Pass() { tester_.ClosePass(); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    UnitTester& tester_;
  };
  // The reading in which the unit holds the keyword, if any. `hit`: where the search hit in it
  // (no match begins before), or kNoHit. `collect`: Collect will be asked about the unit if it
  // matches, so the test may note its keywords on the way.
  virtual std::optional<LineEncoding> Test(std::string_view unit, std::size_t hit,
                                           bool collect) = 0;
  // Marks in `found` every keyword a unit that matched in `encoding` holds in a reading that
  // counts. `hit`: as for Test.
  virtual void Collect(std::string_view unit, LineEncoding encoding, std::size_t hit,
                       FoundKeywords& found) = 0;
  // The reading an unmatched unit's bytes are taken in (a record file's header): as a match's
  // would be, had every reading of it held a keyword.
  virtual LineEncoding ReadingOf(std::string_view unit) = 0;
  // Whether NUL must become space in every block before it is tested, not only in the units
  // handed over.
  virtual bool NulMatters() const = 0;

  // A unit longer than the buffer, fed piece by piece: the bytes fed from `offset` in the unit;
  // `last` when the unit ends with them. Returns how many bytes at the end must be fed again at
  // the front of the next piece. With `collect`, the keywords it holds are noted for CollectLong.
  virtual void StartLong(bool collect) = 0;
  virtual std::size_t FeedLong(std::string_view bytes, std::int64_t offset, bool last) = 0;
  virtual std::optional<LineEncoding> LongResult() const = 0;
  virtual void CollectLong(FoundKeywords& found) const = 0;

  // Hands a matching unit to the sink whole; its bytes are the scanner's own, free to change.
  virtual void HandOver(char* first, char* last, LineEncoding encoding, const UnitOrigin& origin,
                        MatchSink& sink) = 0;
  // Hands the sink the next piece of a long matching unit (the line already started); `last`
  // when it is the unit's last. Returns the bytes used: a piece may end inside a character that
  // the next piece completes.
  virtual std::size_t HandOverPiece(char* first, std::size_t size, bool last, MatchSink& sink) = 0;
};

}  // namespace lumvex
