#pragma once
// OwnResultFiles: the result files this program (one window) has written, each as it left it.
// Runs of one window in the same second append to one file, but a run never appends to a file
// another program wrote: a file that holds bytes is taken only when it is the very file this
// program left at that name, no longer and no shorter than it left it.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace lumvex {

// A file as the system knows it: which file (volume or device, and its number there) and its
// length.
struct FileMark {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::int64_t size = 0;
  bool operator==(const FileMark&) const = default;
};

class OwnResultFiles {
 public:
  // Whether a run may append to the file found at `path`: an empty file, or one this program
  // left there and nobody has written to since.
  bool MayAppend(const std::string& path, const FileMark& found) const;
  // The file at `path` as a run of this program leaves it, just before it lets go.
  void Left(const std::string& path, const FileMark& left);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, FileMark> left_;
};

}  // namespace lumvex
