#pragma once
// SearchableFiles: what a folder dropped on the window (or named on its command line) stands
// for: the record files in it and in all its subfolders, in the order the system's file manager
// lists them, and the subfolders that could not be read, so that they can be named rather than
// passed over in silence.

#include <cstddef>
#include <string>
#include <vector>

namespace lumvex {

struct SearchableFiles {
  // A folder whose content could not be listed, the system's reason and its code, and its place
  // among the files: how many were found before it.
  struct Unreadable {
    std::string folder;
    std::string reason;
    int code = 0;
    std::size_t at = 0;
  };

  // The regular files in `folder` and all its subfolders whose names are of a kind a folder
  // stands for (SourceKind: *.txt, *.csv, *.tsv, and the workbooks, old and new, that the search
  // then names rather than passing over; any letter case).
  // A folder's entries come in FileNameOrder (natural: "2月" before "10月"), each subfolder's
  // content in its place among them. Links to folders are not followed, so a link pointing back
  // up cannot trap the walk; links to files count as files. A missing `folder` gives nothing.
  static SearchableFiles In(const std::string& folder);
  // How a file found in `folder` is named to the user: its path below the folder (a file alone,
  // or one not in it: the text after its last '/' or `separator`).
  static std::string Below(const std::string& folder, const std::string& path, char separator);

  std::vector<std::string> files;
  std::vector<Unreadable> unreadable;
};

// The files of SearchableFiles::In(folder).
std::vector<std::string> SearchableFilesIn(const std::string& folder);

}  // namespace lumvex
