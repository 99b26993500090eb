#include "platform/windows/WindowsInputFile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

// ReadFile takes a 32-bit count; a block is never near that, but a caller may ask for more.
constexpr std::size_t kLargestRead = 1u << 30;

}  // namespace

WindowsInputFile::WindowsInputFile(std::string path) : path_(std::move(path)) {
  file_ = UniqueHandle(CreateFileW(Utf16::ForFileCall(path_).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_.Valid()) throw WindowsError::Last(path_);
}

std::size_t WindowsInputFile::ReadAt(std::int64_t offset, std::span<char> into) {
  std::size_t total = 0;
  while (total < into.size()) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + total;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD ask = static_cast<DWORD>(std::min(into.size() - total, kLargestRead));
    DWORD got = 0;
    if (!ReadFile(file_.Get(), into.data() + total, ask, &got, &where)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      throw WindowsError::Last(path_);
    }
    if (got == 0) break;  // end of file
    total += got;
  }
  return total;
}

}  // namespace lumvex
