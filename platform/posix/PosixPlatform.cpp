#include "platform/posix/PosixPlatform.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "engine/scan/IoError.h"
#include "platform/common/FileIdentityLookup.h"
#include "platform/posix/DocumentsFolder.h"
#include "platform/posix/HeldResultFile.h"
#include "platform/posix/MadeUpSize.h"
#include "platform/posix/PosixInputFile.h"

namespace lumvex {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir(2) for one level; an existing folder is fine, whatever mkdir said about it (it may
// answer EACCES or EROFS for a folder that already exists on a read-only mount).
// A parent that exists as something else reads ENOTDIR, as for any path that runs through a file.
int MakeOneLevel(const std::string& path, bool parent) {
  if (::mkdir(path.c_str(), 0755) == 0) return 0;
  const int error = errno;
  if (IsDirectory(path)) return 0;
  return parent && error == EEXIST ? ENOTDIR : error;
}

// The size a stat(2) of `path` gave, 0 where the entry's size is no promise.
std::int64_t SizeOf(const std::string& path, const struct stat& info) {
  if (info.st_size == 0 || SizeMadeUp(path, info)) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

bool PosixPlatform::DirectoryExists(const std::string& path) { return IsDirectory(path); }

// The effective ids decide, as they do for the open that follows; root passes everywhere but on
// a read-only file system.
bool PosixPlatform::FolderWritable(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  while (!folder.empty() && folder != "/" && !IsDirectory(folder)) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return false;
    folder.resize(slash == 0 ? 1 : slash);
  }
  if (folder.empty()) return false;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string PosixPlatform::DocumentsFolder() { return lumvex::DocumentsFolder(); }

void PosixPlatform::CreateDirectories(const std::string& path) {
  if (path.empty()) throw IoError::ForPath(ENOENT, path);
  // Every prefix ending before a "/" is a parent, from the root down; then the folder itself.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;  // "//" adds no level
    const int error = MakeOneLevel(path.substr(0, slash), true);
    if (error != 0) throw IoError::ForPath(error, path);
  }
  const int error = MakeOneLevel(path, false);
  if (error != 0) throw IoError::ForPath(error, path);
}

bool PosixPlatform::FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::int64_t PosixPlatform::FileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return SizeOf(path, info);
}

Platform::FileEntry PosixPlatform::LookUp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
  return {true, SizeOf(path, info)};
}

std::optional<FileIdentity> PosixPlatform::RegularFileIdentity(const std::string& path) {
  return FileIdentityLookup::OfPath(path);
}

std::unique_ptr<InputFile> PosixPlatform::OpenForReading(const std::string& path) {
  return std::make_unique<PosixInputFile>(path);
}

// Written behind, so a search that finds a lot goes on while the system copies its lines.
std::unique_ptr<OutputFile> PosixPlatform::OpenForAppending(const std::string& path) {
  std::unique_ptr<AppendingFile> file = OpenHeldResultFile(path, ownResults_);
  if (file) file->WriteBehind();
  return file;
}

bool PosixPlatform::RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

LocalTime PosixPlatform::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

void PosixPlatform::OpenInTextEditor(const std::string& path) { editor_.Open(path); }

void PosixPlatform::OpenWithDefaultProgram(const std::string& path) { opener_.Open(path); }

unsigned PosixPlatform::Processors() const {
  // The mask's size must cover the kernel's count of processors: grown until it does.
  for (int count = 1024; count <= 1 << 16; count *= 2) {
    const std::size_t size = CPU_ALLOC_SIZE(count);
    const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(count),
                                                               [](cpu_set_t* s) { CPU_FREE(s); });
    if (!set) break;
    if (::sched_getaffinity(0, size, set.get()) == 0) {
      const int usable = CPU_COUNT_S(size, set.get());
      if (usable > 0) return static_cast<unsigned>(usable);
      break;
    }
    if (errno != EINVAL) break;
  }
  return Platform::Processors();
}

}  // namespace lumvex
