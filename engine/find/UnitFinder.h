#pragma once
// UnitFinder: the searches a scanner makes among the code units of a buffer, whatever their
// width: bytes (UTF-8 and legacy code pages) or the units of UTF-16 text in one byte order.
// Positions are byte pointers on unit boundaries; the rules that cut units into lines and
// records are written once over it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/find/ByteFinder.h"
#include "engine/find/SimdLevel.h"
#include "engine/find/Utf16Finder.h"
#include "engine/text/Utf16.h"

namespace lumvex {

class UnitFinder {
 public:
  // Bytes.
  explicit UnitFinder(SimdLevel level = SimdLevels::Best()) : bytes_(level) {}
  // UTF-16 units in `order`.
  explicit UnitFinder(ByteOrder order, SimdLevel level = SimdLevels::Best())
      : bytes_(level), utf16_(std::in_place, order, level), order_(order) {}

  // Bytes per unit: 1 or 2.
  std::size_t Width() const { return utf16_ ? 2 : 1; }
  // The byte order of UTF-16 units; none for bytes.
  std::optional<ByteOrder> Order() const { return order_; }

  // The first CR or LF unit in [first, last), or last.
  const char* FindLineEnd(const char* first, const char* last) const;
  // One unit past the last CR or LF unit in [first, last), or first.
  const char* FindLineStart(const char* first, const char* last) const;
  // The lines that end in [first, last): each CR LF, lone LF and lone CR unit. `afterCr`: the
  // unit before `first` is a CR.
  std::int64_t CountLineBreaks(const char* first, const char* last, bool afterCr) const;
  // The first unit `unit` (below U+0080) in [first, last), or last.
  const char* Find(const char* first, const char* last, char16_t unit) const;
  // The unit at p.
  char16_t UnitAt(const char* p) const {
    return utf16_ ? Utf16::UnitAt(p, *order_) : static_cast<unsigned char>(*p);
  }

 private:
  ByteFinder bytes_;
  std::optional<Utf16Finder> utf16_;
  std::optional<ByteOrder> order_;
};

}  // namespace lumvex
