#pragma once
// SplitSource: a byte source that hands out its text in two reads at most, the first ending at
// `split`, so that a reader's refill falls there: the tests of the XML and sheet readers put it at
// every byte of a document.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "engine/workbook/ByteSource.h"

namespace lumvex::test {

class SplitSource : public ByteSource {
 public:
  SplitSource(std::string text, std::size_t split) : text_(std::move(text)), split_(split) {}
  std::size_t Read(std::span<char> into) override {
    const std::size_t stop = at_ < split_ ? split_ : text_.size();
    const std::size_t count = std::min(into.size(), stop - at_);
    std::memcpy(into.data(), text_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t split_;
  std::size_t at_ = 0;
};

}  // namespace lumvex::test
