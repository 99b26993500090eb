#pragma once
// SharedStrings: a workbook's shared-string table (xl/sharedStrings.xml), the one part read
// whole, since any cell of any sheet may refer to any of its strings. The strings lie end to end
// in one block, so a table of a million short strings costs little more than its text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/workbook/ByteSource.h"

namespace lumvex {

class SharedStrings {
 public:
  SharedStrings() = default;  // a workbook without shared strings
  explicit SharedStrings(ByteSource& xml);

  // The index a cell's text gives, checked. Throws WorkbookError when there is no such string.
  std::size_t IndexOf(std::string_view text) const;
  // Starts fetching the table's entry of a checked index from memory, for an At() soon after.
  void Prefetch(std::size_t index) const { __builtin_prefetch(ends_.data() + index); }
  // The string at a checked index.
  std::string_view At(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1] & kEnd;
    return std::string_view(text_.data() + begin, (ends_[index] & kEnd) - begin);
  }
  // Whether the string at a checked index is quoted in a record (see RecordText.h): found once
  // for the table, as a string is often shown in many cells.
  bool NeedsQuotes(std::size_t index) const { return (ends_[index] & kQuoted) != 0; }

  std::size_t size() const { return ends_.size(); }

 private:
  // An entry of ends_: where the string ends in text_, and whether it needs quotes.
  static constexpr std::size_t kQuoted = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
  static constexpr std::size_t kEnd = kQuoted - 1;

  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace lumvex
