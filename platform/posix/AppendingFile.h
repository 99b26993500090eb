#pragma once
// AppendingFile: a buffered writer that appends to a file: a file on disk (created when missing),
// or a descriptor already open, such as standard output or a held result file. Writes are collected
// in a buffer so each matching line is not a system call of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/BufferedOutputFile.h"

namespace lumvex {

class AppendingFile : public BufferedOutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Throws IoError naming the path when the file cannot be created or opened.
  explicit AppendingFile(std::string path, std::size_t bufferSize = kBufferSize);
  // Takes over `fd` (closed by Close()); `name` stands for the path in error messages and is the
  // path RemoveIfEmpty deletes.
  AppendingFile(int fd, std::string name, std::size_t bufferSize);
  ~AppendingFile() override;

  AppendingFile(const AppendingFile&) = delete;
  AppendingFile& operator=(const AppendingFile&) = delete;

  // Deletes the file at the path it was opened by, when it is empty and still this file.
  bool RemoveIfEmpty() override;

 protected:
  int CloseTarget() override;
  int Descriptor() const { return fd_; }

 private:
  int WriteAll(std::string_view bytes, std::size_t& written) override;
  int Truncate(std::int64_t size) override;
  bool IsOpen() const override { return fd_ >= 0; }
  int ClosedCode() const override;

  int fd_ = -1;
};

}  // namespace lumvex
