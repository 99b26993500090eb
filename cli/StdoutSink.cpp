#include "cli/StdoutSink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/OutputError.h"

namespace lumvex {

void StdoutSink::Write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) Flush();
  // A piece as large as the buffer gains nothing from a copy.
  if (bytes.size() >= buffer_.size()) {
    WriteAll(bytes);
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void StdoutSink::EndLine() { Write("\r\n"); }

void StdoutSink::Flush() {
  const std::size_t used = used_;
  used_ = 0;
  WriteAll(std::string_view(buffer_.data(), used));
}

void StdoutSink::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OutputError(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace lumvex
