/*
 * Walks a folder tree and returns the sorted paths of its .txt and .csv files; an error ends the
 * walk without being reported, so the list then holds just what was found before it.
 */
#include "platform/posix/SearchableFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace lumvex {

namespace {

bool IsRecordFile(const std::filesystem::path& path) {
  // Lower-cased so that "A.TXT" passes; a file named just ".txt" has no extension and does not.
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".txt" || extension == ".csv";
}

}  // namespace

std::vector<std::string> SearchableFilesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    // Kept apart from `error`, so an entry that cannot be examined is left out without ending the
    // walk.
    std::error_code ignored;
    if (IsRecordFile(walk->path()) && walk->is_regular_file(ignored)) found.push_back(*walk);
  }
  // Path order compares name by name, so a subfolder's files stay together under its name.
  std::sort(found.begin(), found.end());
  std::vector<std::string> files;
  files.reserve(found.size());
  for (const fs::path& path : found) files.push_back(path.string());
  return files;
}

}  // namespace lumvex
