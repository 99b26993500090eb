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

// Those file systems have no disk (major number 0), which spares a file on a disk the second
// call. Among the diskless ones (tmpfs, overlay, the kernel's), a device keeps its file system, and
// a search's files mostly share one: each thread keeps the answer for the device it asked last.
template <typename StatFs>
bool OnKernelFileSystem(const struct stat& info, StatFs statFs) {
  if (::major(info.st_dev) != 0) return false;
  thread_local bool asked = false;
  thread_local dev_t device = 0;
  thread_local bool kernel = false;
  if (asked && device == info.st_dev) return kernel;
  struct statfs system {};
  if (statFs(system) != 0) return false;
  asked = true;
  device = info.st_dev;
  kernel = KernelFileSystem(system);
  return kernel;
}

}  // namespace

bool SizeMadeUp(const std::string& path, const struct stat& info) {
  return OnKernelFileSystem(info,
                            [&](struct statfs& system) { return ::statfs(path.c_str(), &system); });
}

bool SizeMadeUp(int fd, const struct stat& info) {
  return OnKernelFileSystem(info, [&](struct statfs& system) { return ::fstatfs(fd, &system); });
}

}  // namespace lumvex
