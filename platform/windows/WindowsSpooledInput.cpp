#include "platform/windows/WindowsSpooledInput.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scan/IoError.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

constexpr std::size_t kCopyBufferSize = 256 * 1024;

std::string TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return length == 0 || length > MAX_PATH ? std::string(".\\") : WideText::ToUtf8(folder);
}

// A file only this handle sees, deleted when it closes, also when the program is ended
// half-way; kept in memory by the cache where it fits, as a temporary file is.
UniqueHandle OpenSpool() {
  const std::string folder = TemporaryFolder();
  const std::wstring wideFolder = WideText::FromUtf8(folder);
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempFileNameW(wideFolder.c_str(), L"lvx", 0, name) == 0) {
    throw WindowsError::Last(folder);
  }
  UniqueHandle spool(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!spool.Valid()) {
    const IoError error = WindowsError::Last(folder);
    DeleteFileW(name);
    throw error;
  }
  return spool;
}

// The end of a pipe whose writer has gone, the end of a file: both mean the input is over.
bool IsEnd(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF; }

}  // namespace

WindowsSpooledInput::WindowsSpooledInput(UniqueHandle spool, std::string name)
    : spool_(std::move(spool)), name_(std::move(name)), reader_(spool_.Get(), name_) {}

// A disk file with a size is read where it is, from the handle's position on (a caller may have
// consumed some of it already); nullptr for anything else.
std::unique_ptr<WindowsSpooledInput> WindowsSpooledInput::InPlace(HANDLE handle,
                                                                  const std::string& name) {
  LARGE_INTEGER size{};
  LARGE_INTEGER position{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
      size.QuadPart == 0 || !SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
    return nullptr;
  }
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    throw WindowsError::Last(name);
  }
  std::unique_ptr<WindowsSpooledInput> input(new WindowsSpooledInput(UniqueHandle(copy), name));
  input->base_ = position.QuadPart;
  input->size_ = std::max<std::int64_t>(0, size.QuadPart - position.QuadPart);
  return input;
}

std::unique_ptr<WindowsSpooledInput> WindowsSpooledInput::FromHandle(HANDLE handle,
                                                                     const std::string& name,
                                                                     std::int64_t most) {
  // A process started without standard input has none to read: an empty input.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return std::unique_ptr<WindowsSpooledInput>(new WindowsSpooledInput(OpenSpool(), name));
  }
  if (std::unique_ptr<WindowsSpooledInput> input = InPlace(handle, name)) return input;
  std::unique_ptr<WindowsSpooledInput> input(new WindowsSpooledInput(OpenSpool(), name));
  input->CopyFrom(handle, most);
  return input;
}

std::unique_ptr<WindowsSpooledInput> WindowsSpooledInput::FromPath(const std::string& path,
                                                                   std::int64_t most) {
  const UniqueHandle file(CreateFileW(WideText::ForFileCall(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) throw WindowsError::Last(path);
  return FromHandle(file.Get(), path, most);
}

void WindowsSpooledInput::CopyFrom(HANDLE handle, std::int64_t most) {
  std::vector<char> buffer(kCopyBufferSize);
  while (size_ <= most) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      const DWORD error = GetLastError();
      if (IsEnd(error)) return;
      throw IoError::ForPath(static_cast<int>(error), name_);
    }
    if (got == 0) return;
    DWORD put = 0;
    if (!WriteFile(spool_.Get(), buffer.data(), got, &put, nullptr) || put != got) {
      throw WindowsError::Last(TemporaryFolder());
    }
    size_ += got;
  }
}

std::size_t WindowsSpooledInput::ReadAt(std::int64_t offset, std::span<char> into) {
  return reader_.ReadAt(base_ + offset, into);
}

}  // namespace lumvex
