#include "platform/posix/AppendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

// The length of a regular file; 0 for anything else, where only what is written here counts.
std::int64_t LengthOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

AppendingFile::AppendingFile(std::string path, std::size_t bufferSize)
    : BufferedOutputFile(std::move(path), bufferSize) {
  fd_ = ::open(Name().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) throw IoError::ForPath(errno, Name());
  StartAt(LengthOf(fd_));
}

AppendingFile::AppendingFile(int fd, std::string name, std::size_t bufferSize)
    : BufferedOutputFile(std::move(name), bufferSize), fd_(fd) {
  StartAt(LengthOf(fd_));
}

AppendingFile::~AppendingFile() { CloseQuietly(); }

// write(2) until all bytes are out.
int AppendingFile::WriteAll(std::string_view bytes, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;  // no progress: never loop forever
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

// O_APPEND puts the next write at the new end.
int AppendingFile::Truncate(std::int64_t size) {
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

bool AppendingFile::RemoveIfEmpty() {
  if (fd_ < 0 || Size() != 0) return false;
  struct stat held {};
  struct stat named {};
  // Only a regular file: a device named as the file (/dev/null) is no file of this program's.
  if (::fstat(fd_, &held) != 0 || !S_ISREG(held.st_mode) || held.st_size != 0 ||
      ::lstat(Name().c_str(), &named) != 0) {
    return false;
  }
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;
  return ::unlink(Name().c_str()) == 0;
}

// After close(2) the descriptor is gone even when it reports an error (EINTR included on Linux).
int AppendingFile::CloseTarget() {
  const int error = ::close(fd_) != 0 && errno != EINTR ? errno : 0;
  fd_ = -1;
  return error;
}

int AppendingFile::ClosedCode() const { return EBADF; }

}  // namespace lumvex
