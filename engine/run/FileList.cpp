/*
 * Opens listed paths for a scan, sending a path that is no file and a size of 0 through
 * overridable steps.
 */
#include "engine/run/FileList.h"

namespace lumvex {

ScanSource::Opened FileList::Open(std::size_t index) {
  const std::string& path = paths_[index];
  const Platform::FileEntry entry = platform_.LookUp(path);
  if (!entry.file) return NoFile(path);
  Opened opened;
  opened.size = entry.size;
  // Returns before the open below, so SizeUnknown alone opens such a file.
  if (opened.size == 0) return SizeUnknown(path);
  opened.file = platform_.OpenForReading(path);
  return opened;
}

ScanSource::Opened FileList::SizeUnknown(const std::string& path) {
  return {platform_.OpenForReading(path), 0};
}

ScanSource::Opened FileList::NoFile(const std::string&) { return {}; }

}  // namespace lumvex
