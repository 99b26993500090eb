/*
 * Reduces a path or a standard stream to the device and inode numbers of the regular file behind
 * it, so two routes to one file give the same pair.
 */
#include "platform/common/FileIdentityLookup.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lumvex {

namespace {

std::optional<FileIdentity> IdentityOf(const struct stat& info) {
  // A terminal, pipe or folder yields nullopt, just as a failed stat does.
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  // Inode numbers repeat across file systems, hence the device.
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> OfDescriptor(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace

std::optional<FileIdentity> FileIdentityLookup::OfPath(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link yields its target's identity.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<FileIdentity> FileIdentityLookup::OfStandardInput() {
  return OfDescriptor(STDIN_FILENO);
}

std::optional<FileIdentity> FileIdentityLookup::OfStandardOutput() {
  return OfDescriptor(STDOUT_FILENO);
}

}  // namespace lumvex
