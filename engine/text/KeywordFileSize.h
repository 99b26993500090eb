#pragma once
// KeywordFileSize: how big a keyword file may be, for the window's list editor and for
// lumvex-search's -f alike. A list of ten thousand keywords is a few hundred KiB; a file beyond
// the limit is no list (a year of records chosen by mistake, a device that never ends) and is
// refused rather than held in memory whole.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumvex {

class KeywordFileSize {
 public:
  static constexpr std::int64_t kMostBytes = std::int64_t{32} << 20;

  // The refusal of the file `name` (as the reader names it: the window by its name alone), in the
  // program's language.
  static std::runtime_error TooBig(const std::string& name);
};

}  // namespace lumvex
