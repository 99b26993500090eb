#include "platform/windows/WindowsAppendingFile.h"

#include <algorithm>
#include <utility>

#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

// WriteFile takes a 32-bit count.
constexpr std::size_t kLargestWrite = 1u << 30;

}  // namespace

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file, also when
// another run of the same second appends to it. Others may read it meanwhile.
WindowsAppendingFile::WindowsAppendingFile(std::string path, std::size_t bufferSize)
    : BufferedOutputFile(std::move(path), bufferSize) {
  owned_ = UniqueHandle(CreateFileW(Utf16::ForFileCall(Name()).c_str(),
                                    FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!owned_.Valid()) throw WindowsError::Last(Name());
  handle_ = owned_.Get();
}

WindowsAppendingFile::WindowsAppendingFile(HANDLE handle, std::string name, std::size_t bufferSize)
    : BufferedOutputFile(std::move(name), bufferSize), handle_(handle) {}

WindowsAppendingFile::~WindowsAppendingFile() { CloseQuietly(); }

// WriteFile until all bytes are out.
int WindowsAppendingFile::WriteAll(std::string_view bytes, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min(bytes.size() - written, kLargestWrite));
    if (!WriteFile(handle_, bytes.data() + written, ask, &put, nullptr)) {
      return static_cast<int>(GetLastError());
    }
    if (put == 0) return ERROR_WRITE_FAULT;  // no progress: never loop forever
    written += put;
  }
  return 0;
}

int WindowsAppendingFile::CloseTarget() {
  const int error = owned_.Close() ? 0 : static_cast<int>(GetLastError());
  handle_ = nullptr;
  return error;
}

}  // namespace lumvex
