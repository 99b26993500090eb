#include "platform/windows/WindowsInputFile.h"

#include <windows.h>

#include <utility>

#include "platform/windows/ReadAt.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

WindowsInputFile::WindowsInputFile(std::string path) : path_(std::move(path)) {
  file_ = UniqueHandle(CreateFileW(Utf16::ForFileCall(path_).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_.Valid()) throw WindowsError::Last(path_);
}

std::size_t WindowsInputFile::ReadAt(std::int64_t offset, std::span<char> into) {
  return lumvex::ReadAt(file_.Get(), offset, into, path_);
}

}  // namespace lumvex
