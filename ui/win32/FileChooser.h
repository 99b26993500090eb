#pragma once
// FileChooser: the system's Open dialog (Explorer style, several files or one, the read-only box
// hidden, resizable) with the four filters: the files the program searches
// ("txt;csv;tsv;xlsx;xlsm", from SourceKind), "csv", "txt" and "*", the first preselected; a
// keyword list is chosen with the same filters, as it is read from the same kinds.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumvex {

class FileChooser {
 public:
  // The filter list as GetOpenFileNameW takes it: description and patterns, each ended by a NUL.
  static const std::wstring& Filters();
  // The same for the chooser of a keyword list file.
  static const std::wstring& ListFilters();

  // The full paths in the dialog's answer: a folder followed by names, or one full path alone.
  static std::vector<std::string> ChosenPaths(std::wstring_view answer);

  // Shows the dialog owned by `owner`; nothing when it was cancelled.
  static std::optional<std::vector<std::string>> Show(HWND owner);
  // The same dialog for one file alone (a keyword list); nothing when it was cancelled.
  static std::optional<std::string> ShowForOne(HWND owner);
};

}  // namespace lumvex
