#include "platform/common/SearchableFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/source/SourceKind.h"
#include "platform/common/FileNameOrder.h"
#include "platform/common/Utf8Path.h"

namespace lumvex {

namespace {

namespace fs = std::filesystem;

bool IsRecordFile(const fs::path& path) {
  // The extension, not the name: a file named ".csv" alone has none, and is no record file.
  return SourceKind::TakenFromFolders(Utf8Of(path.extension()));
}

struct Entry {
  FileNameOrder order;
  fs::path path;
  bool folder;
};

// The subfolders and record files directly in `folder`, in the file manager's order. A folder
// that cannot be listed (or not to its end) is noted with the reason; what was listed counts.
std::vector<Entry> ListFolder(const fs::path& folder, SearchableFiles& found) {
  std::vector<Entry> entries;
  std::error_code error;
  fs::directory_iterator list(folder, error);
  for (; !error && list != fs::directory_iterator(); list.increment(error)) {
    std::error_code ignored;
    const fs::path& path = list->path();
    if (!list->is_symlink(ignored) && list->is_directory(ignored)) {
      entries.push_back({FileNameOrder(Utf8Of(path.filename())), path, true});
    } else if (IsRecordFile(path) && list->is_regular_file(ignored)) {
      entries.push_back({FileNameOrder(Utf8Of(path.filename())), path, false});
    }
  }
  if (error && error != std::errc::no_such_file_or_directory) {
    found.unreadable.push_back(
        {Utf8Of(folder), error.message(), error.value(), found.files.size()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return entries;
}

void Walk(const fs::path& folder, SearchableFiles& found) {
  for (const Entry& entry : ListFolder(folder, found)) {
    if (entry.folder) {
      Walk(entry.path, found);
    } else {
      found.files.push_back(Utf8Of(entry.path));
    }
  }
}

}  // namespace

std::string SearchableFiles::Below(const std::string& folder, const std::string& path,
                                   char separator) {
  const std::string separators{'/', separator};
  if (folder.empty() || !path.starts_with(folder)) {
    const std::size_t slash = path.find_last_of(separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  std::string below = path.substr(folder.size());
  while (!below.empty() && separators.find(below.front()) != std::string::npos) below.erase(0, 1);
  return below;
}

SearchableFiles SearchableFiles::In(const std::string& folder) {
  SearchableFiles found;
  Walk(FsPath(folder), found);
  return found;
}

std::vector<std::string> SearchableFilesIn(const std::string& folder) {
  return SearchableFiles::In(folder).files;
}

}  // namespace lumvex
