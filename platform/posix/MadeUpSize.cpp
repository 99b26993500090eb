#include "platform/posix/MadeUpSize.h"

#include <linux/magic.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace lumvex {

namespace {

bool KernelFileSystem(const struct statfs& system) {
  switch (system.f_type) {
    case SYSFS_MAGIC:
    case PROC_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// Those file systems have no disk (major number 0): a file on a disk costs no second call.
bool Diskless(const struct stat& info) { return ::major(info.st_dev) == 0; }

}  // namespace

bool SizeMadeUp(const std::string& path, const struct stat& info) {
  struct statfs system {};
  return Diskless(info) && ::statfs(path.c_str(), &system) == 0 && KernelFileSystem(system);
}

bool SizeMadeUp(int fd, const struct stat& info) {
  struct statfs system {};
  return Diskless(info) && ::fstatfs(fd, &system) == 0 && KernelFileSystem(system);
}

}  // namespace lumvex
