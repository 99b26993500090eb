#include "platform/windows/WindowsAppendingFile.h"

#include <algorithm>
#include <utility>

#include "platform/common/ResultFileRefusal.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

// WriteFile takes a 32-bit count.
constexpr std::size_t kLargestWrite = 1u << 30;

// A file whose last holder has marked it for deletion cannot be opened until that holder closes
// it, which it does at once: a few short waits always outlast it.
constexpr int kDeletePendingAttempts = 100;

std::int64_t LengthOf(HANDLE handle) {
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) return 0;
  return size.QuadPart;
}

// Writing at the file pointer, so a cut-back file can be made shorter. The reparse point itself
// is opened, never what it points at. No DELETE access: a reader that does not share deletion
// (most do not) could not open the file while it is written.
HANDLE OpenResult(const std::wstring& path) {
  return CreateFileW(path.c_str(),
                     FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Why an open failed: what the entry turns out to be says more than the error code alone.
IoError OpenFailure(const std::string& path, DWORD error) {
  const DWORD attributes = GetFileAttributesW(WideText::ForFileCall(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return SymbolicLinkRefused(ERROR_CANT_ACCESS_FILE, path);
  }
  return IoError::ForPath(static_cast<int>(error), path);
}

// A name marked for deletion by a run that has not closed it yet answers "access denied" to both
// the open and the lookup of its attributes; a read-only file answers the lookup.
bool DeletePending(const std::string& path, DWORD error) {
  return error == ERROR_ACCESS_DENIED &&
         GetFileAttributesW(WideText::ForFileCall(path).c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetLastError() == ERROR_ACCESS_DENIED;
}

// The volume, the file's number on it and its length; false when the system cannot tell.
bool MarkOf(HANDLE handle, FileMark& mark) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  mark.volume = info.dwVolumeSerialNumber;
  mark.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  mark.size = static_cast<std::int64_t>(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 |
                                        info.nFileSizeLow);
  return true;
}

void RefuseAnythingButARegularFile(HANDLE handle, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) throw WindowsError::Last(path);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    throw SymbolicLinkRefused(ERROR_CANT_ACCESS_FILE, path);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      GetFileType(handle) != FILE_TYPE_DISK) {
    throw NotRegularRefused(ERROR_BAD_FILE_TYPE, path);
  }
}

}  // namespace

std::unique_ptr<WindowsAppendingFile> WindowsAppendingFile::OpenHeld(
    const std::string& path, std::shared_ptr<OwnResultFiles> own, std::size_t bufferSize) {
  const std::wstring name = WideText::ForFileCall(path);
  for (int attempt = 0;; ++attempt) {
    UniqueHandle file(OpenResult(name));
    if (!file.Valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_SHARING_VIOLATION) return nullptr;
      if (attempt + 1 < kDeletePendingAttempts && DeletePending(path, error)) {
        Sleep(1);
        continue;
      }
      throw OpenFailure(path, error);
    }
    RefuseAnythingButARegularFile(file.Get(), path);
    // Written by another program, which has let go of it: its lines are not this run's to add to.
    FileMark found;
    if (!MarkOf(file.Get(), found)) throw WindowsError::Last(path);
    if (!own->MayAppend(path, found)) return nullptr;
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file.Get(), LARGE_INTEGER{}, &end, FILE_END)) {
      throw WindowsError::Last(path);
    }
    std::unique_ptr<WindowsAppendingFile> held(
        new WindowsAppendingFile(std::move(file), path, bufferSize));
    held->own_ = std::move(own);
    return held;
  }
}

WindowsAppendingFile::WindowsAppendingFile(UniqueHandle owned, std::string path,
                                           std::size_t bufferSize)
    : BufferedOutputFile(std::move(path), bufferSize),
      owned_(std::move(owned)),
      handle_(owned_.Get()) {
  StartAt(LengthOf(handle_));
}

WindowsAppendingFile::WindowsAppendingFile(HANDLE handle, std::string name, std::size_t bufferSize)
    : BufferedOutputFile(std::move(name), bufferSize), handle_(handle) {
  StartAt(LengthOf(handle_));
}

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

// The file pointer is left at the new end, where the next write lands.
int WindowsAppendingFile::Truncate(std::int64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = size;
  if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
    return static_cast<int>(GetLastError());
  }
  return 0;
}

bool WindowsAppendingFile::RemoveIfEmpty() {
  if (!owned_.Valid() || Size() != 0) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size) || size.QuadPart != 0) return false;
  // The held handle keeps every writer out meanwhile, so the file stays empty; the name may have
  // been given to another file since, which is left alone.
  const UniqueHandle named(
      CreateFileW(WideText::ForFileCall(Name()).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!named.Valid() || !SameFile(named.Get(), handle_)) return false;
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(named.Get(), FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

int WindowsAppendingFile::CloseTarget() {
  FileMark left;
  if (own_ && MarkOf(handle_, left)) own_->Left(Name(), left);
  const int error = owned_.Close() ? 0 : static_cast<int>(GetLastError());
  handle_ = nullptr;
  return error;
}

}  // namespace lumvex
