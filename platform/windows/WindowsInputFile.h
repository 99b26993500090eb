#pragma once
// WindowsInputFile: an input file opened for reading by path, read at 64-bit offsets. It is
// opened with full sharing, so other programs may keep reading, writing, renaming or deleting it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/scan/InputFile.h"
#include "platform/windows/OffsetReader.h"
#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class WindowsInputFile : public InputFile {
 public:
  // Opens an existing file (not a folder). Throws IoError naming the path.
  explicit WindowsInputFile(std::string path);

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override;

 private:
  UniqueHandle file_;
  OffsetReader reader_;
};

}  // namespace lumvex
