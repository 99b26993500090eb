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

  // The string at `index` (as a cell's text gives it). Throws WorkbookError when there is none.
  std::string_view At(std::string_view index) const;

  std::size_t size() const { return ends_.size(); }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace lumvex
