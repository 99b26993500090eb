/*
 * Opens an existing file and holds its handle for as long as the object lives, while an
 * OffsetReader on that handle does the reading.
 */
#include "platform/windows/WindowsInputFile.h"

#include <windows.h>

#include <utility>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

UniqueHandle OpenExisting(const std::string& path) {
  UniqueHandle file(CreateFileW(WideText::ForFileCall(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) throw WindowsError::Last(path);
  return file;
}

}  // namespace

// file_ is declared before reader_, so the file is open, and `path` has been used, before the
// handle is taken and `path` moved away.
WindowsInputFile::WindowsInputFile(std::string path)
    : file_(OpenExisting(path)), reader_(file_.Get(), std::move(path)) {}

std::size_t WindowsInputFile::ReadAt(std::int64_t offset, std::span<char> into) {
  return reader_.ReadAt(offset, into);
}

}  // namespace lumvex
