#pragma once
// InputFile: an input file opened for reading. Reads are by offset, so the scanner can read a
// long matching line a second time from its start without holding it in memory, and several
// scanners can share one file: ReadAt keeps no position, so it may be called from several threads
// at once.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lumvex {

class InputFile {
 public:
  virtual ~InputFile() = default;

  // Reads up to into.size() bytes starting at `offset` and returns how many were read; fewer than
  // asked only at the end of the file (0 at or past it). Throws IoError on failure.
  virtual std::size_t ReadAt(std::int64_t offset, std::span<char> into) = 0;
};

}  // namespace lumvex
