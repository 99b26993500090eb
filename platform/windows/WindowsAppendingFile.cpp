#include "platform/windows/WindowsAppendingFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/IoError.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

constexpr std::size_t kLargestWrite = 1u << 30;

// WriteFile until all bytes are out; answers 0 or the Windows error, and how much went out.
DWORD WriteAll(HANDLE handle, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  while (written < size) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min(size - written, kLargestWrite));
    if (!WriteFile(handle, data + written, ask, &put, nullptr)) return GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;  // no progress: never loop forever
    written += put;
  }
  return 0;
}

}  // namespace

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file, also when
// another run of the same second appends to it. Others may read it meanwhile.
WindowsAppendingFile::WindowsAppendingFile(std::string path, std::size_t bufferSize)
    : path_(std::move(path)), buffer_(bufferSize == 0 ? 1 : bufferSize) {
  owned_ = UniqueHandle(CreateFileW(Utf16::ForFileCall(path_).c_str(),
                                    FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!owned_.Valid()) throw WindowsError::Last(path_);
  handle_ = owned_.Get();
}

WindowsAppendingFile::WindowsAppendingFile(HANDLE handle, std::string name, std::size_t bufferSize)
    : path_(std::move(name)), handle_(handle), buffer_(bufferSize == 0 ? 1 : bufferSize) {}

WindowsAppendingFile::~WindowsAppendingFile() {
  try {
    Close();
  } catch (const IoError&) {
    // Unwinding or abandoned: whoever cared about the outcome called Close() first.
  }
}

void WindowsAppendingFile::Write(std::string_view bytes) {
  if (handle_ == nullptr) throw IoError::ForPath(ERROR_INVALID_HANDLE, path_);
  if (bytes.size() > buffer_.size() - used_) Flush();
  if (bytes.size() >= buffer_.size()) {
    WriteThrough(bytes);  // larger than the buffer: copying it first would gain nothing
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void WindowsAppendingFile::Close() {
  if (handle_ == nullptr) return;
  int error = 0;
  try {
    Flush();
  } catch (const IoError& e) {
    error = e.code();
  }
  if (!owned_.Close() && error == 0) error = static_cast<int>(GetLastError());
  handle_ = nullptr;
  used_ = 0;
  if (error != 0) throw IoError::ForPath(error, path_);
}

// Writes out the buffer. Bytes that reached the file leave it; on a failure the rest stays, so
// a later Close() tries once more and nothing is written twice.
void WindowsAppendingFile::Flush() {
  std::size_t written = 0;
  const DWORD error = WriteAll(handle_, buffer_.data(), used_, written);
  std::memmove(buffer_.data(), buffer_.data() + written, used_ - written);
  used_ -= written;
  if (error != 0) throw IoError::ForPath(static_cast<int>(error), path_);
}

void WindowsAppendingFile::WriteThrough(std::string_view bytes) {
  std::size_t written = 0;
  const DWORD error = WriteAll(handle_, bytes.data(), bytes.size(), written);
  if (error != 0) throw IoError::ForPath(static_cast<int>(error), path_);
}

}  // namespace lumvex
