#pragma once
// WindowsAppendingFile: a buffered writer that appends to a file: the result file (created when
// missing, held for one run alone, readable by other programs while it is written), or a handle
// already open, such as standard output. Bytes go out unchanged: there is no text mode and no LF
// to CR LF translation.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/common/BufferedOutputFile.h"
#include "platform/common/OwnResultFiles.h"
#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class WindowsAppendingFile : public BufferedOutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Creates the file when missing and opens it for appending with a share mode that lets other
  // programs read (or delete) it but keeps every other writer out until it is closed. nullptr
  // when another program has it open for writing (or without letting others read), the Windows
  // way of a file being held, and when it holds bytes that this program did not leave there
  // (`own`, where the file as this run leaves it is recorded when it is closed). Throws IoError
  // naming the path when it cannot be opened, or when it is a symbolic link (any reparse point)
  // or anything but a regular file.
  static std::unique_ptr<WindowsAppendingFile> OpenHeld(const std::string& path,
                                                        std::shared_ptr<OwnResultFiles> own,
                                                        std::size_t bufferSize = kBufferSize);
  // Writes to `handle`, which stays open (standard output belongs to the process); `name` stands
  // for the path in error messages.
  WindowsAppendingFile(HANDLE handle, std::string name, std::size_t bufferSize);
  ~WindowsAppendingFile() override;

  // Deletes the held file when it is empty and its path still names it (same volume, same file
  // index); the name goes when the held handle is closed. False for a handle this writer did not
  // open, or when that did not work out.
  bool RemoveIfEmpty() override;

 private:
  WindowsAppendingFile(UniqueHandle owned, std::string path, std::size_t bufferSize);

  int WriteAll(std::string_view bytes, std::size_t& written) override;
  int Truncate(std::int64_t size) override;
  int CloseTarget() override;
  bool IsOpen() const override { return handle_ != nullptr; }
  int ClosedCode() const override { return ERROR_INVALID_HANDLE; }

  UniqueHandle owned_;
  HANDLE handle_ = nullptr;
  std::shared_ptr<OwnResultFiles> own_;  // set for a held result file
};

}  // namespace lumvex
