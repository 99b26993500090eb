#pragma once
// WindowsAppendingFile: a buffered writer that appends to a file: the result file (created when
// missing, readable by other programs while it is written), or a handle already open, such as
// standard output. Bytes go out unchanged: there is no text mode and no LF to CR LF translation.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OutputFile.h"
#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class WindowsAppendingFile : public OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Throws IoError naming the path when the file cannot be created or opened.
  explicit WindowsAppendingFile(std::string path, std::size_t bufferSize = kBufferSize);
  // Writes to `handle`, which stays open (standard output belongs to the process); `name` stands
  // for the path in error messages.
  WindowsAppendingFile(HANDLE handle, std::string name, std::size_t bufferSize);
  ~WindowsAppendingFile() override;

  void Write(std::string_view bytes) override;
  void Close() override;

 private:
  void Flush();
  void WriteThrough(std::string_view bytes);

  std::string path_;
  UniqueHandle owned_;
  HANDLE handle_ = nullptr;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace lumvex
