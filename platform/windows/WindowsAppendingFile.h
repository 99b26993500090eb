#pragma once
// WindowsAppendingFile: a buffered writer that appends to a file: the result file (created when
// missing, readable by other programs while it is written), or a handle already open, such as
// standard output. Bytes go out unchanged: there is no text mode and no LF to CR LF translation.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/common/BufferedOutputFile.h"
#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class WindowsAppendingFile : public BufferedOutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Throws IoError naming the path when the file cannot be created or opened.
  explicit WindowsAppendingFile(std::string path, std::size_t bufferSize = kBufferSize);
  // Writes to `handle`, which stays open (standard output belongs to the process); `name` stands
  // for the path in error messages.
  WindowsAppendingFile(HANDLE handle, std::string name, std::size_t bufferSize);
  ~WindowsAppendingFile() override;

 private:
  int WriteAll(std::string_view bytes, std::size_t& written) override;
  int CloseTarget() override;
  bool IsOpen() const override { return handle_ != nullptr; }
  int ClosedCode() const override { return ERROR_INVALID_HANDLE; }

  UniqueHandle owned_;
  HANDLE handle_ = nullptr;
};

}  // namespace lumvex
