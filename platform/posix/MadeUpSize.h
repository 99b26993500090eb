#pragma once
// MadeUpSize: whether a file's size, as its directory entry shows it, can be believed. The
// kernel's own file systems make their files' sizes up: a /sys attribute shows 4096 bytes and
// holds a few, a /proc file shows 0 and holds many. Such a file is read to its end instead.

#include <sys/stat.h>

#include <string>

namespace lumvex {

// `info` is the file's stat; the file is named by `path` or open as `fd`.
bool SizeMadeUp(const std::string& path, const struct stat& info);
bool SizeMadeUp(int fd, const struct stat& info);

}  // namespace lumvex
