#pragma once
// ByteFinder: the byte-level loops the line scanner spends its time in, vectorised where the
// processor allows: finding line ends (CR or LF) in both directions, finding one byte (a CSV file's
// quotes) and turning NUL into space.

#include <cstddef>

namespace lumvex {

class ByteFinder {
 public:
  // The first CR or LF in [first, last), or last when there is none.
  static const char* FindLineEnd(const char* first, const char* last);
  // One past the last CR or LF in [first, last), or first when there is none: where the line
  // holding last[-1] begins.
  static const char* FindLineStart(const char* first, const char* last);
  // The first `byte` in [first, last), or last when there is none.
  static const char* Find(const char* first, const char* last, char byte);
  // Overwrites every NUL byte in [first, last) with a space.
  static void ReplaceNul(char* first, char* last);
};

}  // namespace lumvex
