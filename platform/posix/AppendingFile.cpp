#include "platform/posix/AppendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/IoError.h"

namespace lumvex {

namespace {

// write(2) until all bytes are out; answers 0 or the errno of the failure, and how much went out.
int WriteAll(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  while (written < size) {
    const ssize_t put = ::write(fd, data + written, size - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;  // no progress: never loop forever
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

// The length of a regular file; 0 for anything else, where only what is written here counts.
std::int64_t LengthOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

AppendingFile::AppendingFile(std::string path, std::size_t bufferSize)
    : path_(std::move(path)), buffer_(bufferSize == 0 ? 1 : bufferSize) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) throw IoError::ForPath(errno, path_);
  flushed_ = LengthOf(fd_);
}

AppendingFile::AppendingFile(int fd, std::string name, std::size_t bufferSize)
    : path_(std::move(name)), fd_(fd), buffer_(bufferSize == 0 ? 1 : bufferSize) {
  flushed_ = LengthOf(fd_);
}

AppendingFile::~AppendingFile() {
  try {
    Close();
  } catch (const IoError&) {
    // Unwinding or abandoned: whoever cared about the outcome called Close() first.
  }
}

void AppendingFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw IoError::ForPath(EBADF, path_);
  if (bytes.size() > buffer_.size() - used_) Flush();
  if (bytes.size() >= buffer_.size()) {
    WriteThrough(bytes);  // larger than the buffer: copying it first would gain nothing
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void AppendingFile::CutBack(std::int64_t size) {
  if (fd_ < 0) throw IoError::ForPath(EBADF, path_);
  if (size >= flushed_) {
    used_ = std::min(used_, static_cast<std::size_t>(size - flushed_));
    return;
  }
  used_ = 0;
  // O_APPEND puts the next write at the new end.
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw IoError::ForPath(errno, path_);
  flushed_ = size;
}

bool AppendingFile::RemoveIfEmpty() {
  if (fd_ < 0 || Size() != 0) return false;
  struct stat held {};
  struct stat named {};
  if (::fstat(fd_, &held) != 0 || held.st_size != 0 || ::lstat(path_.c_str(), &named) != 0) {
    return false;
  }
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;
  return ::unlink(path_.c_str()) == 0;
}

void AppendingFile::Close() {
  if (fd_ < 0) return;
  int error = 0;
  try {
    Flush();
  } catch (const IoError& e) {
    error = e.code();
  }
  // After close(2) the descriptor is gone even when it reports an error (EINTR included on
  // Linux), so it is never retried.
  if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
  fd_ = -1;
  used_ = 0;
  if (error != 0) throw IoError::ForPath(error, path_);
}

// Writes out the buffer. Bytes that reached the file leave it; on a failure the rest stays, so
// a later Close() tries once more and nothing is written twice.
void AppendingFile::Flush() {
  std::size_t written = 0;
  const int error = WriteAll(fd_, buffer_.data(), used_, written);
  std::memmove(buffer_.data(), buffer_.data() + written, used_ - written);
  used_ -= written;
  flushed_ += static_cast<std::int64_t>(written);
  if (error != 0) throw IoError::ForPath(error, path_);
}

void AppendingFile::WriteThrough(std::string_view bytes) {
  std::size_t written = 0;
  const int error = WriteAll(fd_, bytes.data(), bytes.size(), written);
  flushed_ += static_cast<std::int64_t>(written);
  if (error != 0) throw IoError::ForPath(error, path_);
}

}  // namespace lumvex
