#pragma once
// ByteSource: a stream of bytes read front to back, such as one inflated entry of a zip archive.
// The XML reader pulls its input from one, so a part is read as it is inflated, never whole.

#include <cstddef>
#include <span>

namespace lumvex {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Fills the front of `into` with the next bytes and returns how many; 0 only at the end.
  // Throws WorkbookError when the stream is damaged, IoError when the file cannot be read.
  virtual std::size_t Read(std::span<char> into) = 0;
};

}  // namespace lumvex
