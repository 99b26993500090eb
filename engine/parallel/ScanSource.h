#pragma once
// ScanSource: the list of files a parallel scan goes through, in the order their lines are to be
// written. Workers open the entries, several at once, so Open must be safe to call concurrently.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scan/InputFile.h"

namespace lumvex {

class ScanSource {
 public:
  struct Opened {
    std::unique_ptr<InputFile> file;  // empty: the entry is stepped over without a word
    std::int64_t size = 0;            // the bytes to scan
  };

  virtual ~ScanSource() = default;

  virtual std::size_t Count() const = 0;
  // Opens entry `index`. Throws IoError when it cannot be opened.
  virtual Opened Open(std::size_t index) = 0;
  // The entry's path, to name the file in the error of a read that came up short.
  virtual std::string Path(std::size_t index) const = 0;
  // The entry as the log names it to the user; the path unless told otherwise.
  virtual std::string ShownName(std::size_t index) const { return Path(index); }
};

}  // namespace lumvex
