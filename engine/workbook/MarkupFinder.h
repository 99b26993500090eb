#pragma once
// MarkupFinder: the byte loop the XML reader spends its text in: the first byte that ends a run
// of plain text, `<` (a tag), `&` (a reference) or CR (a line end to make LF), found a register
// at a time (SSE2, or AVX2 at AVX2 and AVX-512) so that long texts and attribute runs are stepped
// over in bulk. The level can be forced so that every loop is tested on a machine with the widest.

#include "engine/find/SimdLevel.h"

namespace lumvex {

class MarkupFinder {
 public:
  // `level` is lowered to what the processor runs.
  explicit MarkupFinder(SimdLevel level = SimdLevels::Best()) : level_(SimdLevels::Clamp(level)) {}

  // The first `<`, `&` or CR in [first, last), or last when there is none.
  const char* Find(const char* first, const char* last) const;

  SimdLevel level() const { return level_; }

 private:
  SimdLevel level_;
};

}  // namespace lumvex
