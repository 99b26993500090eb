/*
 * Gathers bytes in a 4 MiB buffer that goes to the descriptor when it fills or at commit; a
 * negative fd_ tells the destructor to leave the files alone.
 */
#include "bench/DataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {
constexpr std::size_t kBufferSize = 4 << 20;
}

DataFile::DataFile(std::string path)
    : path_(std::move(path)), partPath_(path_ + ".part"), buffer_(kBufferSize) {
  fd_ = ::open(partPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) throw IoError::ForPath(errno, partPath_);
}

DataFile::~DataFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(partPath_.c_str());
  }
}

void DataFile::Write(std::string_view bytes) {
  size_ += static_cast<std::int64_t>(bytes.size());
  // A 5 MiB write into an empty buffer copies 4 MiB, flushes and keeps 1 MiB; flushing when full
  // means n is never 0.
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == buffer_.size()) Flush();
  }
}

void DataFile::Flush() {
  const char* p = buffer_.data();
  std::size_t left = used_;
  while (left > 0) {
    // write may take only part of the bytes, so the rest is offered again.
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw IoError::ForPath(errno, partPath_);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void DataFile::Commit() {
  Flush();
  const int fd = fd_;
  // Cleared before close, so the destructor won't close the descriptor again if this throws.
  fd_ = -1;
  if (::close(fd) != 0) {
    // Saved first, since unlink may change errno.
    const int error = errno;
    ::unlink(partPath_.c_str());
    throw IoError::ForPath(error, partPath_);
  }
  if (std::rename(partPath_.c_str(), path_.c_str()) != 0) throw IoError::ForPath(errno, path_);
}

}  // namespace lumvex
