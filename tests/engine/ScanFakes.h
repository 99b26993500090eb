#pragma once
// Test doubles for the line scanner: a file held in memory that can shrink while it is read, one
// that several threads may read at once, and a sink that collects the matching lines.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/InputFile.h"
#include "engine/MatchSink.h"

namespace lumvex::test {

class MemoryFile : public InputFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    ++reads_;
    if (reads_ == shrinkAtRead_) bytes_.resize(shrinkTo_);
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    const std::size_t count =
        std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
  }

  // From read number `read` (1-based) on, the file holds only its first `size` bytes.
  void ShrinkAt(int read, std::size_t size) {
    shrinkAtRead_ = read;
    shrinkTo_ = size;
  }
  int reads() const { return reads_; }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  int reads_ = 0;
  int shrinkAtRead_ = 0;
  std::size_t shrinkTo_ = 0;
};

// Bytes in memory for several readers at once; it keeps no count, so reads never race.
class SharedFile : public InputFile {
 public:
  explicit SharedFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    const std::size_t count =
        std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
  }

 private:
  const std::string bytes_;
};

class LineCollector : public MatchSink {
 public:
  void Write(std::string_view bytes) override { current_.append(bytes); }
  void EndLine() override {
    lines.push_back(current_);
    current_.clear();
  }
  std::vector<std::string> lines;

 private:
  std::string current_;
};

}  // namespace lumvex::test
