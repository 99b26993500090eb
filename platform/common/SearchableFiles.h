#pragma once
// SearchableFiles: what a folder dropped on the window (or named on its command line) stands
// for: the record files in it and in all its subfolders.

#include <string>
#include <vector>

namespace lumvex {

// The regular files named *.txt or *.csv (any letter case) in `folder` and all its subfolders,
// in path order (a folder's files and subfolders by name, each subfolder's content in its place).
// Links to folders are not followed, so a link pointing back up cannot trap the walk; subfolders
// that cannot be read are passed over.
std::vector<std::string> SearchableFilesIn(const std::string& folder);

}  // namespace lumvex
