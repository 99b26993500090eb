#pragma once
// FileIdentity: which file a name or an open file stands for, as the system tells files apart:
// the volume it lies on (a device on Linux, a volume serial number on Windows) and its number
// there (the inode, the file index). Two names of one file (a hard link, a symbolic link, another
// spelling of the path) have one identity; so have a name and a handle open on that file.

#include <cstdint>

namespace lumvex {

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace lumvex
