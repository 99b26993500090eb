/*
 * Keeps the latest mark per path under a mutex; a file that holds bytes may be appended to only
 * when its mark equals that one.
 */
#include "platform/common/OwnResultFiles.h"

namespace lumvex {

bool OwnResultFiles::MayAppend(const std::string& path, const FileMark& found) const {
  if (found.size == 0) return true;
  std::lock_guard lock(mutex_);
  const auto left = left_.find(path);
  return left != left_.end() && left->second == found;
}

void OwnResultFiles::Left(const std::string& path, const FileMark& left) {
  std::lock_guard lock(mutex_);
  left_[path] = left;
}

}  // namespace lumvex
