#pragma once
// WindowsSpooledInput: an input read from its start to its end, whatever its directory entry
// says: standard input (a pipe, the console, a file), a named pipe, a device. Such an input cannot
// be read by offset, nor its size known before its end, so its bytes are copied as they arrive
// into a temporary file that deletes itself when closed, which the scanner then reads by offset
// like any file. Memory stays at one copy buffer. A handle to a disk file with a size (standard
// input redirected from a file) is read in place instead, from its current position.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/scan/InputFile.h"
#include "platform/windows/OffsetReader.h"
#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class WindowsSpooledInput : public InputFile {
 public:
  // No bound on what is read.
  static constexpr std::int64_t kAll = INT64_MAX;

  // Reads `handle` (left open) to its end; `name` stands for it in error messages. Throws IoError.
  // Copying stops once more than `most` bytes have come (a device that never ends): Size() then
  // tells that the input held more.
  static std::unique_ptr<WindowsSpooledInput> FromHandle(HANDLE handle, const std::string& name,
                                                         std::int64_t most = kAll);
  // Opens `path` and reads it to its end, or beyond `most` bytes. Throws IoError naming the path.
  static std::unique_ptr<WindowsSpooledInput> FromPath(const std::string& path,
                                                       std::int64_t most = kAll);

  // The number of bytes the input held.
  std::int64_t Size() const { return size_; }
  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override;

 private:
  WindowsSpooledInput(UniqueHandle spool, std::string name);
  static std::unique_ptr<WindowsSpooledInput> InPlace(HANDLE handle, const std::string& name);
  void CopyFrom(HANDLE handle, std::int64_t most);

  UniqueHandle spool_;  // the temporary file, or a duplicate of a disk file's handle
  std::string name_;
  OffsetReader reader_;
  std::int64_t base_ = 0;  // where the input begins in spool_
  std::int64_t size_ = 0;
};

}  // namespace lumvex
