#include "platform/common/SearchableFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/common/Utf8Path.h"

namespace lumvex {

namespace {

namespace fs = std::filesystem;

bool IsRecordFile(const fs::path& path) {
  std::string extension = Utf8Of(path.extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".txt" || extension == ".csv";
}

}  // namespace

std::vector<std::string> SearchableFilesIn(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator walk(FsPath(folder),
                                        fs::directory_options::skip_permission_denied, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code ignored;
    if (IsRecordFile(walk->path()) && walk->is_regular_file(ignored)) found.push_back(*walk);
  }
  // Path order compares name by name, so a subfolder's files stay together under its name.
  std::sort(found.begin(), found.end());
  std::vector<std::string> files;
  files.reserve(found.size());
  for (const fs::path& path : found) files.push_back(Utf8Of(path));
  return files;
}

}  // namespace lumvex
