#pragma once
// UnitCutter: where the units a scanner tests begin and end, written once for lines and records
// and for every width of code unit. A line ends at CR, LF or CR LF (whose LF is then an empty
// line); a record ends at such a line break outside a quoted field (RecordWalker). Where a window
// holds no quote at all, its records are its lines, and the cheap line searches serve them; in
// one that does, the record ends are found 64 units at a time (QuoteMaskScanner, a line end
// outside the quotes' mask; a block without quotes outside quotes only marked plain, its line
// ends found when asked for), and what that pass leaves undecided is walked record by record.
//
// The scanner hands it windows that begin where a unit begins: Complete() tells where the last
// complete unit of a window ends, and the units in that stretch are then found around a search
// hit (UnitStart/UnitEnd). A unit longer than the buffer is followed piece by piece (StartLong,
// LongEnd); FirstEnd finds the end of a window's first unit only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/find/QuoteMaskScanner.h"
#include "engine/find/SimdLevel.h"
#include "engine/find/UnitFinder.h"
#include "engine/scan/BlockReader.h"
#include "engine/scan/RecordWalker.h"

namespace lumvex {

class UnitCutter {
 public:
  // `reader` reads ahead for the record walker; `longestField` as RecordWalker takes it; `level`:
  // the vector instructions the search for record ends may use.
  UnitCutter(const BlockReader& reader, std::int64_t longestField,
             SimdLevel level = SimdLevels::Best())
      : reader_(reader), longestField_(longestField), level_(level) {}

  // A file begins: its units are of `finder`'s width; `delimiter` 0 cuts lines, else records.
  void Use(const UnitFinder& finder, char16_t delimiter);

  // [first, last) begins where a unit begins, at file offset `offset`; `atEnd`: the file ends
  // at last. Returns where its complete units end: just after the last unit's line break, or
  // last at the file's end.
  const char* Complete(const char* first, const char* last, std::int64_t offset, bool atEnd);
  // Within the stretch Complete() answered: where the unit holding p begins (`from` is a unit
  // start at or before p), and the line break that ends it (or the stretch's end).
  const char* UnitStart(const char* from, const char* p) const;
  const char* UnitEnd(const char* p, const char* last) const;

  // A unit begins at `first` and takes the whole window [first, last): its walk goes on.
  void StartLong(const char* first, const char* last, std::int64_t offset);
  // The next piece of that unit: the line break that ends it, or last.
  const char* LongEnd(const char* first, const char* last, std::int64_t offset);
  // The line break that ends the unit beginning at `first`, or last.
  const char* FirstEnd(const char* first, const char* last, std::int64_t offset);

 private:
  bool Lines() const { return delimiter_ == 0; }
  // True when p is in a stretch whose records are its lines.
  bool Plain(const char* p) const { return Lines() || p < plainEnd_; }
  // Marks the ends of the records from p (a record's start, at file offset `offset`) up to last,
  // the last complete one included.
  void FindRecordEnds(const char* p, const char* last, std::int64_t offset);
  // The unit index of p in the last window, and the pointer of an index.
  std::size_t IndexOf(const char* p) const {
    return static_cast<std::size_t>(p - base_) / finder_->Width();
  }
  const char* At(std::size_t index) const { return base_ + index * finder_->Width(); }
  void MarkEnd(const char* p) {
    const std::size_t i = IndexOf(p);
    endBits_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  // Clears the record ends of units from..to, which no walk marked.
  void ClearEnds(std::size_t from, std::size_t to);
  // The record ends of word `word` of endBits_.
  std::uint64_t EndsOf(std::size_t word) const;
  // The first record end at or after unit i and before unit n, or n; the last one before unit i
  // and not before plainEnd_, or none.
  std::size_t NextEnd(std::size_t i, std::size_t n) const;
  std::optional<std::size_t> PreviousEnd(std::size_t i) const;

  const BlockReader& reader_;
  const std::int64_t longestField_;
  const SimdLevel level_;
  const UnitFinder* finder_ = nullptr;
  char16_t delimiter_ = 0;
  std::optional<RecordWalker> walker_;
  std::optional<QuoteMaskScanner> masks_;
  // The last window, from base_: its records are its lines before plainEnd_; after it they end
  // at the units whose bits are set in endBits_ (bit i % 64 of word i / 64 for unit i), or at the
  // line ends of the words marked in plainWords_ (not 0 for a word so marked).
  const char* base_ = nullptr;
  const char* plainEnd_ = nullptr;
  std::vector<std::uint64_t> endBits_;
  std::vector<std::uint8_t> plainWords_;
  // The last plain word whose line ends were found, and they.
  static constexpr std::size_t kNoWord = ~std::size_t{0};
  mutable std::size_t linesWord_ = kNoWord;
  mutable std::uint64_t lineEnds_ = 0;
};

}  // namespace lumvex
