#include "platform/posix/ExecutableFolder.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

constexpr const char* kSelfLink = "/proc/self/exe";

std::string ReadSelfLink() {
  // readlink(2) does not say how long the target is; grow until it fits with room to spare.
  for (std::size_t size = 256;; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = ::readlink(kSelfLink, buffer.data(), buffer.size());
    if (length < 0) throw IoError::ForPath(errno, kSelfLink);
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
  }
}

}  // namespace

std::string ExecutableFolder() {
  const std::string program = ReadSelfLink();
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "/";
  return program.substr(0, slash + 1);
}

}  // namespace lumvex
