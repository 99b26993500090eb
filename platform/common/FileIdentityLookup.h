#pragma once
// FileIdentityLookup: the identity of a regular file, by name or as the program's standard input
// or output, so that a file about to be written can be told apart from the files being read,
// whatever names they go by. Each system answers it its own way (Linux: device and inode;
// Windows: volume serial number and file index). Anything but a regular file (a folder, a
// terminal, a pipe, a device) has none: writing to it cannot destroy what is read from it.

#include <optional>
#include <string>

#include "engine/run/FileIdentity.h"

namespace lumvex {

class FileIdentityLookup {
 public:
  // Links followed; none when `path` cannot be looked up.
  static std::optional<FileIdentity> OfPath(const std::string& path);
  static std::optional<FileIdentity> OfStandardInput();
  static std::optional<FileIdentity> OfStandardOutput();
};

}  // namespace lumvex
