#include "platform/posix/HeldResultFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/scan/IoError.h"
#include "platform/common/ResultFileRefusal.h"

namespace lumvex {

namespace {

// A descriptor that closes itself unless handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

IoError SymbolicLink(const std::string& path) { return SymbolicLinkRefused(ELOOP, path); }

IoError NotRegular(const std::string& path) { return NotRegularRefused(EINVAL, path); }

// Why an open failed: what the entry turns out to be says more than errno alone.
IoError OpenFailure(const std::string& path, int error) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) {
    if (S_ISLNK(entry.st_mode)) return SymbolicLink(path);
    if (!S_ISREG(entry.st_mode) && !S_ISDIR(entry.st_mode)) return NotRegular(path);
  }
  return IoError::ForPath(error, path);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Between our open and our lock, the run that held the file may have deleted it (it was empty)
// and another may have created a new one: a lock on the deleted file would be worthless.
bool StillNamedBy(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         SameFile(held, named);
}

}  // namespace

std::unique_ptr<AppendingFile> OpenHeldResultFile(const std::string& path) {
  // Each round is lost only to another run deleting the file in between; a few always suffice.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // O_NONBLOCK: a FIFO planted at the name must not make the open wait for a reader.
    Descriptor fd(::open(
        path.c_str(),
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (fd.get() < 0) throw OpenFailure(path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw IoError::ForPath(errno, path);
    if (!S_ISREG(info.st_mode)) throw NotRegular(path);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return nullptr;
      // A file system without locks: the file is still written, as before locks existed.
      if (errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP) {
        throw IoError::ForPath(errno, path);
      }
    }
    if (!StillNamedBy(fd.get(), path)) continue;
    return std::make_unique<AppendingFile>(fd.Release(), path, AppendingFile::kBufferSize);
  }
  throw IoError::ForPath(EAGAIN, path);
}

}  // namespace lumvex
