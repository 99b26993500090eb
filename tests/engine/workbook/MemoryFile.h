#pragma once
// MemoryFile: an InputFile over bytes in memory (a fixture read whole, or a workbook made by a
// test), which counts the bytes its reads have delivered.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/scan/InputFile.h"

namespace lumvex {

class MemoryFile : public InputFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  static MemoryFile FromPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return MemoryFile(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes_.size()) return 0;
    const std::size_t count =
        std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes_.data() + offset, count);
    delivered_ += static_cast<std::int64_t>(count);
    return count;
  }

  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }
  std::string& bytes() { return bytes_; }
  // The bytes all reads have delivered so far.
  std::int64_t delivered() const { return delivered_; }

 private:
  std::string bytes_;
  std::int64_t delivered_ = 0;
};

}  // namespace lumvex
