#include "platform/posix/PosixInputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/scan/IoError.h"

namespace lumvex {

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer (it has no effect on regular
// files). Such a file is not refused: its recorded size is 0, so nothing is ever read from it.
PosixInputFile::PosixInputFile(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw IoError::ForPath(errno, path_);
}

PosixInputFile::~PosixInputFile() { ::close(fd_); }

std::size_t PosixInputFile::ReadAt(std::int64_t offset, std::span<char> into) {
  std::size_t total = 0;
  while (total < into.size()) {
    const ssize_t got = ::pread(fd_, into.data() + total, into.size() - total,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw IoError::ForPath(errno, path_);
    }
    if (got == 0) break;  // end of file
    total += static_cast<std::size_t>(got);
  }
  return total;
}

}  // namespace lumvex
