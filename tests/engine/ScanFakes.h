#pragma once
// Test doubles for the line scanner: a file held in memory that can shrink while it is read, and
// a sink that collects the matching lines.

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

class LineCollector : public MatchSink {
 public:
  void Write(std::string_view bytes) override { current_.append(bytes); }
  void EndLine() override {
    lines.push_back(current_);
    current_.clear();
  }
  void AbandonLine() override {
    ++abandoned;
    current_.clear();
  }
  // Pieces of a line neither ended nor abandoned: what a half line would leave in a file.
  const std::string& Unfinished() const { return current_; }
  std::vector<std::string> lines;
  int abandoned = 0;

 private:
  std::string current_;
};

}  // namespace lumvex::test
