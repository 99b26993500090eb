#pragma once
// UniqueHandle: owns a Windows kernel handle and closes it once.

#include <windows.h>

#include <utility>

namespace lumvex {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(nullptr); }

  // False for both null and INVALID_HANDLE_VALUE, the two failures of Windows calls.
  bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Closes the handle now; false (with GetLastError()) when CloseHandle failed.
  bool Close() {
    const bool closed = !Valid() || CloseHandle(handle_) != 0;
    handle_ = nullptr;
    return closed;
  }

 private:
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }

  HANDLE handle_ = nullptr;
};

}  // namespace lumvex
