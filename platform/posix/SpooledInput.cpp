#include "platform/posix/SpooledInput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/scan/IoError.h"
#include "platform/posix/MadeUpSize.h"

namespace lumvex {

namespace {

constexpr std::size_t kCopyBufferSize = 256 * 1024;

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file without a name, gone with its last descriptor: nothing is left behind after a crash.
int OpenSpool() {
  const std::string folder = TemporaryFolder();
  int fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string name = folder + "/lumvex-spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw IoError::ForPath(errno, folder);
  ::unlink(name.c_str());
  return fd;
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& folder) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw IoError::ForPath(put < 0 ? errno : EIO, folder);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace

SpooledInput::SpooledInput(int spool, std::string name) : spool_(spool), name_(std::move(name)) {}

SpooledInput::~SpooledInput() { ::close(spool_); }

// A regular file with a size is read where it is, from the descriptor's offset on (a shell may
// have consumed some of it already); nullptr for anything else, and for a size the file system
// makes up.
std::unique_ptr<SpooledInput> SpooledInput::InPlace(int fd, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
      SizeMadeUp(fd, info)) {
    return nullptr;
  }
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  if (offset < 0) return nullptr;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) throw IoError::ForPath(errno, name);
  std::unique_ptr<SpooledInput> input(new SpooledInput(copy, name));
  input->base_ = static_cast<std::int64_t>(offset);
  input->size_ = std::max<std::int64_t>(0, static_cast<std::int64_t>(info.st_size) - offset);
  return input;
}

std::unique_ptr<SpooledInput> SpooledInput::FromDescriptor(int fd, const std::string& name,
                                                           std::int64_t most) {
  if (std::unique_ptr<SpooledInput> input = InPlace(fd, name)) return input;
  std::unique_ptr<SpooledInput> input(new SpooledInput(OpenSpool(), name));
  input->CopyFrom(fd, most);
  return input;
}

std::unique_ptr<SpooledInput> SpooledInput::FromPath(const std::string& path, std::int64_t most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw IoError::ForPath(errno, path);
  try {
    std::unique_ptr<SpooledInput> input = FromDescriptor(fd, path, most);
    ::close(fd);
    return input;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

void SpooledInput::CopyFrom(int fd, std::int64_t most) {
  std::vector<char> buffer(kCopyBufferSize);
  while (size_ <= most) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) {  // a descriptor left non-blocking by whoever passed it
      pollfd ready{fd, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (got < 0) throw IoError::ForPath(errno, name_);
    if (got == 0) return;
    WriteAll(spool_, buffer.data(), static_cast<std::size_t>(got), TemporaryFolder());
    size_ += got;
  }
}

std::size_t SpooledInput::ReadAt(std::int64_t offset, std::span<char> into) {
  std::size_t total = 0;
  while (total < into.size()) {
    const ssize_t got =
        ::pread(spool_, into.data() + total, into.size() - total,
                static_cast<off_t>(base_ + offset + static_cast<std::int64_t>(total)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw IoError::ForPath(errno, name_);
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

}  // namespace lumvex
