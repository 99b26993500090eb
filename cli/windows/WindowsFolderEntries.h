#pragma once
// WindowsFolderEntries: what WildcardPath learns of Windows folders: each folder's entries by
// their long names (the search asks for every entry and leaves the matching to the program, so a
// short 8.3 name such as "A~1.CSV" of "a.csvx" never makes it match "*.csv"), sorted without
// regard to letter case as a folder's listing is, and names folded to upper case as the file
// system compares them.

#include "cli/WildcardPath.h"

namespace lumvex {

class WindowsFolderEntries : public WildcardPath::Folders {
 public:
  // Throws IoError naming the folder when it is there but cannot be listed.
  std::vector<Entry> EntriesOf(const std::string& folder) override;
  std::string Folded(std::string_view name) override;
  bool Exists(const std::string& path) override;
};

}  // namespace lumvex
