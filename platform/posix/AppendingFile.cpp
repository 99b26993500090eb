#include "platform/posix/AppendingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/IoError.h"

namespace lumvex {

AppendingFile::AppendingFile(std::string path, std::size_t bufferSize)
    : BufferedOutputFile(std::move(path), bufferSize) {
  fd_ = ::open(Name().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) throw IoError::ForPath(errno, Name());
}

AppendingFile::AppendingFile(int fd, std::string name, std::size_t bufferSize)
    : BufferedOutputFile(std::move(name), bufferSize), fd_(fd) {}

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

// After close(2) the descriptor is gone even when it reports an error (EINTR included on Linux).
int AppendingFile::CloseTarget() {
  const int error = ::close(fd_) != 0 && errno != EINTR ? errno : 0;
  fd_ = -1;
  return error;
}

int AppendingFile::ClosedCode() const { return EBADF; }

}  // namespace lumvex
