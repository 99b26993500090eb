#pragma once
// FileNameOrder: names in the order the system's file manager lists them: natural (a run of
// digits counts as its number, so "2月.csv" comes before "10月.csv") and in the user's language
// (letter case aside, Chinese by the locale's collation). One implementation per system: Windows
// asks StrCmpLogicalW, as Explorer does; Linux follows GLib's file-name collation, as the GNOME
// file manager does, from the C library's collation of the locale (LC_COLLATE). Both the window
// and lumvex-search list a folder's files in this order.

#include <string_view>

namespace lumvex {

class FileNameOrder {
 public:
  // Negative, zero or positive as `a` (UTF-8) comes before, with or after `b`. Zero only for
  // the same bytes: names the collation counts as equal are then ordered by their bytes.
  static int Compare(std::string_view a, std::string_view b);
  static bool Less(std::string_view a, std::string_view b) { return Compare(a, b) < 0; }
};

}  // namespace lumvex
