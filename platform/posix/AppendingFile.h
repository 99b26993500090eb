#pragma once
// AppendingFile: a buffered writer that appends to a file: a file on disk (created when missing),
// or a descriptor already open, such as standard output or a held result file. Writes are collected
// in a buffer so each matching line is not a system call of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OutputFile.h"

namespace lumvex {

class AppendingFile : public OutputFile {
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

  void Write(std::string_view bytes) override;
  // The file's length (a pipe or terminal counts the bytes written through this writer).
  std::int64_t Size() const override { return flushed_ + static_cast<std::int64_t>(used_); }
  void CutBack(std::int64_t size) override;
  // Deletes the file at the path it was opened by, when it is empty and still this file.
  bool RemoveIfEmpty() override;
  void Close() override;

 private:
  void Flush();
  void WriteThrough(std::string_view bytes);

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::int64_t flushed_ = 0;  // the file's length without the buffer
};

}  // namespace lumvex
