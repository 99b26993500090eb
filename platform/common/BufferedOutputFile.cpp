#include "platform/common/BufferedOutputFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/scan/IoError.h"

namespace lumvex {

BufferedOutputFile::BufferedOutputFile(std::string name, std::size_t bufferSize)
    : name_(std::move(name)), buffer_(bufferSize == 0 ? 1 : bufferSize) {}

void BufferedOutputFile::Write(std::string_view bytes) {
  if (!IsOpen()) throw IoError::ForPath(ClosedCode(), name_);
  if (bytes.size() > buffer_.size() - used_) Flush();
  if (bytes.size() >= buffer_.size()) {
    WriteThrough(bytes);  // larger than the buffer: copying it first would gain nothing
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BufferedOutputFile::CutBack(std::int64_t size) {
  if (!IsOpen()) throw IoError::ForPath(ClosedCode(), name_);
  if (size >= flushed_) {
    used_ = std::min(used_, static_cast<std::size_t>(size - flushed_));
    return;
  }
  used_ = 0;
  const int error = Truncate(size);
  if (error != 0) throw IoError::ForPath(error, name_);
  flushed_ = size;
}

void BufferedOutputFile::Close() {
  if (!IsOpen()) return;
  int error = 0;
  try {
    Flush();
  } catch (const IoError& e) {
    error = e.code();
  }
  // The file is released even when that reports an error, so it is never retried.
  const int closeError = CloseTarget();
  if (error == 0) error = closeError;
  used_ = 0;
  if (error != 0) throw IoError::ForPath(error, name_);
}

void BufferedOutputFile::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const IoError&) {
    // Unwinding or abandoned: whoever cared about the outcome called Close() first.
  }
}

// Writes out the buffer. Bytes that reached the file leave it; on a failure the rest stays, so
// a later Close() tries once more and nothing is written twice.
void BufferedOutputFile::Flush() {
  std::size_t written = 0;
  const int error = WriteAll(std::string_view(buffer_.data(), used_), written);
  std::memmove(buffer_.data(), buffer_.data() + written, used_ - written);
  used_ -= written;
  flushed_ += static_cast<std::int64_t>(written);
  if (error != 0) throw IoError::ForPath(error, name_);
}

void BufferedOutputFile::WriteThrough(std::string_view bytes) {
  std::size_t written = 0;
  const int error = WriteAll(bytes, written);
  flushed_ += static_cast<std::int64_t>(written);
  if (error != 0) throw IoError::ForPath(error, name_);
}

}  // namespace lumvex
