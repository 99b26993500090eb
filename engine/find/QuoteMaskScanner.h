#pragma once
// QuoteMaskScanner: finds the record ends of CSV and TSV text 64 code units at a time, the way
// simdjson and simdcsv find the structure of their text. A block's quotes, line ends (CR, LF) and
// delimiters become three 64-bit masks, read in one pass; a prefix XOR of the quote bits (a
// carry-less multiply, or a cascade of shifts without one) gives the units inside quotes, one bit
// carried from block to block; the line ends outside are the record ends. Most blocks of an
// export hold no quote and begin outside quotes: such a block is only compared with '"' and its
// word marked plain, its line ends being its record ends, found when they are asked for; the
// branch that tells such blocks costs a wrong guess where quotes begin, far less than masks.
//
// A plain XOR takes every quote for a field's edge, where a record cutter takes a quote for one
// only at a field's start (after a delimiter, a line end, or where a record begins) or inside a
// field. The two agree on every unit that is no quote unless a run of quotes off a field's start
// meets no open field (显示屏 5"寸, or a quote after a closed field's text): such a block is not
// decided here. Neither is a block where a field could be open longer than the longest field a
// cutter allows, nor the end of a stretch inside a field: whether such a field closes in time is
// for the cutter to find out, reading ahead. What this scanner reports is what the scalar rule
// gives; the caller takes the rest, record by record, to the scalar walker.
//
// Every vector level can be chosen, so each is tested on a machine that has the widest.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/find/SimdLevel.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class QuoteMaskScanner {
 public:
  // Units of one byte (`order` none) or UTF-16 units in `order`; `delimiter` below U+0080.
  // `level` is lowered to what this processor runs.
  QuoteMaskScanner(SimdLevel level, std::optional<ByteOrder> order, char16_t delimiter);

  // Where a walk is between blocks.
  struct State {
    bool inside = false;      // the last unit was inside quotes, by the plain XOR
    bool afterQuote = false;  // the last unit was a quote
    bool fieldStart = true;   // the next unit begins a field
    // No open field began before this offset (valid while inside or after a quote).
    std::int64_t insideSince = 0;
  };

  struct Result {
    // Where the walk stopped: at last when every block was decided, else at the start of the
    // block it could not decide, or at first (record ends from there on were not marked).
    const char* stop;
    State state;  // after the last unit decided
  };

  // Where record ends are marked: bit i (of word i / 64, bit i % 64) for the unit i units after
  // `base`, or, where plain[w] is not 0, the line ends of word w's 64 units (LineEnds()) with
  // the word itself left as it was. A walk sets its words whole (the first from
  // first on) whatever they held; the plain flags of its units are clear before it. The words
  // reach the last unit's.
  struct EndBits {
    std::uint64_t* words;
    std::uint8_t* plain;
    const char* base;
  };

  // Walks [first, last) (first at or after bits.base), which begins a record at file offset
  // `offset`, marking the record ends it decides (line breaks outside quoted fields) in `bits`.
  // A field must close within `longestField` bytes of its opening quote. The walk reads the
  // units of the 64 from bits.base that hold `first`; the ones before first are no part of it.
  Result Walk(const char* first, const char* last, std::int64_t offset, std::int64_t longestField,
              EndBits bits) const;

  // The line ends among the 64 units at `block`, as bits.
  std::uint64_t LineEnds(const char* block) const { return lineEnds_(cr_, lf_, block); }

  SimdLevel Level() const { return level_; }

 private:
  using WalkFunction = Result (*)(const QuoteMaskScanner&, const char*, const char*, std::int64_t,
                                  std::int64_t, EndBits);
  using LineEndsFunction = std::uint64_t (*)(std::uint16_t cr, std::uint16_t lf, const char*);
  friend struct QuoteMaskWalks;

  SimdLevel level_;
  std::size_t width_;
  // The units as 16-bit loads of their stored bytes read them (bytes: the byte itself).
  std::uint16_t quote_;
  std::uint16_t cr_;
  std::uint16_t lf_;
  std::uint16_t delimiter_;
  std::uint16_t neutral_;  // none of the above
  WalkFunction walk_;
  LineEndsFunction lineEnds_;
};

}  // namespace lumvex
