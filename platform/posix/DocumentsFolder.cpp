/*
 * Asks xdg-user-dir for the folder and falls back to the home folder when the answer is unusable.
 * Each candidate must pass the same test, an absolute path to an existing folder, before it is
 * returned.
 */
#include "platform/posix/DocumentsFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/scan/IoError.h"
#include "platform/posix/ChildProcess.h"

namespace lumvex {

namespace {

constexpr std::chrono::milliseconds kQueryTimeout{2000};

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string path) {
  // back() needs a non-empty path; IsFolder has already ruled out an empty one.
  if (path.back() != '/') path += '/';
  return path;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && IsFolder(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && IsFolder(found->pw_dir)) {
    return found->pw_dir;
  }
  throw IoError(ENOENT, "No home folder to keep the results in");
}

}  // namespace

std::string DocumentsFolder() {
  std::string answer = OutputOf({"xdg-user-dir", "DOCUMENTS"}, kQueryTimeout);
  // Keeps the first line only. Without a newline, find gives npos and the whole text stays; empty
  // output then fails IsFolder.
  answer = answer.substr(0, answer.find('\n'));
  if (IsFolder(answer)) return WithSlash(answer);
  return WithSlash(HomeFolder());
}

}  // namespace lumvex
