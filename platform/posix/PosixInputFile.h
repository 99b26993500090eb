#pragma once
// PosixInputFile: an input file opened read-only by path, read by offset with pread(2) so other
// programs may keep reading and writing it meanwhile.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/scan/InputFile.h"

namespace lumvex {

class PosixInputFile : public InputFile {
 public:
  // Opens an existing file. Throws IoError naming the path.
  explicit PosixInputFile(std::string path);
  ~PosixInputFile() override;

  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace lumvex
