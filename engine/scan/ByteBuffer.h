#pragma once
// ByteBuffer: a fixed block of bytes that is not cleared when made. Reads and copies overwrite
// it before any byte is used, and clearing a large block costs a page fault per page up front,
// on the thread that makes it: with several workers, that thread would fault in every worker's
// buffer before any of them could start.

#include <cstddef>
#include <memory>

namespace lumvex {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t size)
      : bytes_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace lumvex
