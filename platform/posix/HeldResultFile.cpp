#include "platform/posix/HeldResultFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

FileMark MarkOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size)};
}

// A held result file that tells `own` how it leaves the file, before it lets go of its lock.
class OwnedResultFile : public AppendingFile {
 public:
  OwnedResultFile(int fd, const std::string& path, std::shared_ptr<OwnResultFiles> own)
      : AppendingFile(fd, path, kBufferSize), own_(std::move(own)) {}
  ~OwnedResultFile() override { CloseQuietly(); }

 private:
  int CloseTarget() override {
    struct stat info {};
    if (::fstat(Descriptor(), &info) == 0) own_->Left(Name(), MarkOf(info));
    return AppendingFile::CloseTarget();
  }

  std::shared_ptr<OwnResultFiles> own_;
};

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

std::unique_ptr<AppendingFile> OpenHeldResultFile(const std::string& path,
                                                  std::shared_ptr<OwnResultFiles> own) {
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
    // Written by another program, which has let go of it: its lines are not this run's to add to.
    if (::fstat(fd.get(), &info) != 0) throw IoError::ForPath(errno, path);
    if (!own->MayAppend(path, MarkOf(info))) return nullptr;
    return std::make_unique<OwnedResultFile>(fd.Release(), path, std::move(own));
  }
  throw IoError::ForPath(EAGAIN, path);
}

}  // namespace lumvex
