#pragma once
// ByteFinder: the byte-level loops the line scanner spends its time in, vectorised up to the given
// level: finding line ends (CR or LF) in both directions, counting the lines they end, finding one
// byte (a CSV file's quotes) and turning NUL into space.

#include <cstddef>
#include <cstdint>

#include "engine/find/SimdLevel.h"

namespace lumvex {

class ByteFinder {
 public:
  // `level` is lowered to what the processor runs.
  explicit ByteFinder(SimdLevel level = SimdLevels::Best()) : level_(SimdLevels::Clamp(level)) {}

  // The first CR or LF in [first, last), or last when there is none.
  const char* FindLineEnd(const char* first, const char* last) const;
  // One past the last CR or LF in [first, last), or first when there is none: where the line
  // holding last[-1] begins.
  const char* FindLineStart(const char* first, const char* last) const;
  // The lines that end in [first, last): each CR LF, lone LF and lone CR. `afterCr`: the byte
  // before `first` is a CR, so an LF at `first` ends no line of its own.
  std::int64_t CountLineBreaks(const char* first, const char* last, bool afterCr) const;
  // The first `byte` in [first, last), or last when there is none.
  const char* Find(const char* first, const char* last, char byte) const;
  // Overwrites every NUL byte in [first, last) with a space.
  void ReplaceNul(char* first, char* last) const;

 private:
  SimdLevel level_;
};

}  // namespace lumvex
