#pragma once
// AppendingFile: a buffered writer that appends to a file: the result file on disk (created when
// missing), or a descriptor already open, such as standard output. Writes are collected in a
// buffer so each matching line is not a system call of its own.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/common/BufferedOutputFile.h"

namespace lumvex {

class AppendingFile : public BufferedOutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Throws IoError naming the path when the file cannot be created or opened.
  explicit AppendingFile(std::string path, std::size_t bufferSize = kBufferSize);
  // Takes over `fd` (closed by Close()); `name` stands for the path in error messages.
  AppendingFile(int fd, std::string name, std::size_t bufferSize);
  ~AppendingFile() override;

  AppendingFile(const AppendingFile&) = delete;
  AppendingFile& operator=(const AppendingFile&) = delete;

 private:
  int WriteAll(std::string_view bytes, std::size_t& written) override;
  int CloseTarget() override;
  bool IsOpen() const override { return fd_ >= 0; }
  int ClosedCode() const override;

  int fd_ = -1;
};

}  // namespace lumvex
