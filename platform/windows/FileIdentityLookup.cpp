#include "platform/common/FileIdentityLookup.h"

#include <windows.h>

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

// A disk file that is no folder: its volume's serial number and its index there.
std::optional<FileIdentity> OfHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

}  // namespace

// Opened without asking to read or write, sharing everything, so a file another program holds
// (or one this program is writing) still answers; a folder opens only with backup semantics.
std::optional<FileIdentity> FileIdentityLookup::OfPath(const std::string& path) {
  const UniqueHandle file(CreateFileW(WideText::ForFileCall(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return std::nullopt;
  return OfHandle(file.Get());
}

std::optional<FileIdentity> FileIdentityLookup::OfStandardInput() {
  return OfHandle(GetStdHandle(STD_INPUT_HANDLE));
}

std::optional<FileIdentity> FileIdentityLookup::OfStandardOutput() {
  return OfHandle(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace lumvex
