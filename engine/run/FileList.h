#pragma once
// FileList: chosen files by path as a parallel scan's source. An entry is opened the way a search
// opens a file: looked up, its size taken from its directory entry, then opened for reading. The
// platform's calls only ask the operating system, so several workers may make them at once.

#include <string>
#include <vector>

#include "engine/parallel/ScanSource.h"
#include "engine/run/Platform.h"

namespace lumvex {

class FileList : public ScanSource {
 public:
  FileList(Platform& platform, const std::vector<std::string>& paths)
      : platform_(platform), paths_(paths) {}

  std::size_t Count() const override { return paths_.size(); }
  Opened Open(std::size_t index) override;
  std::string Path(std::size_t index) const override { return paths_[index]; }

 protected:
  // An entry that is no file (gone, or a folder): stepped over unless this throws.
  virtual Opened NoFile(const std::string& path);
  // An entry whose size the platform answers 0: opened as an empty file unless overridden (a
  // FIFO shows that size too, and a /proc or /sys file, whose size the system cannot promise).
  virtual Opened SizeUnknown(const std::string& path);

  Platform& platform_;

 private:
  const std::vector<std::string>& paths_;
};

}  // namespace lumvex
