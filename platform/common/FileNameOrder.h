#pragma once
// FileNameOrder: names in the order the system's file manager lists them: natural (a run of
// digits counts as its number, so "2月.csv" comes before "10月.csv") and in the user's language
// (letter case aside, Chinese by the locale's collation). One implementation per system: Windows
// asks StrCmpLogicalW, as Explorer does; Linux follows GLib's file-name collation, as the GNOME
// file manager does, from the C library's collation of the locale (LC_COLLATE). Both the window
// and lumvex-search list a folder's files in this order.

#include <string>
#include <string_view>

namespace lumvex {

class FileNameOrder {
 public:
  // The name (UTF-8; on Linux any bytes) made ready for comparing, once: sorting a folder of many
  // files then costs one preparation per name, not one per comparison.
  explicit FileNameOrder(std::string_view name);

  // Negative, zero or positive as this name comes before, with or after `other`. Zero only for
  // the same bytes: names the collation counts as equal are then ordered by their bytes.
  int CompareTo(const FileNameOrder& other) const;
  bool operator<(const FileNameOrder& other) const { return CompareTo(other) < 0; }

  static int Compare(std::string_view a, std::string_view b) {
    return FileNameOrder(a).CompareTo(FileNameOrder(b));
  }

 private:
  std::string name_;
#ifdef _WIN32
  std::wstring wide_;  // as StrCmpLogicalW takes it
#else
  std::string key_;  // compared byte by byte, in the order of the collation
#endif
};

}  // namespace lumvex
