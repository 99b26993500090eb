#pragma once
// WideText: the program keeps text and paths in UTF-8; Windows takes and gives UTF-16. These are
// the two crossings, and the path form every file call uses.

#include <string>
#include <string_view>

namespace lumvex {

class WideText {
 public:
  // Invalid UTF-8 becomes U+FFFD, so a damaged name fails to open instead of opening another file.
  static std::wstring FromUtf8(std::string_view utf8);
  // A lone surrogate becomes U+FFFD.
  static std::string ToUtf8(std::wstring_view utf16);

  // The form of `utf8Path` given to the file calls: made absolute against the current folder,
  // "/" read as "\", "." and ".." resolved, and prefixed "\\?\" (or "\\?\UNC\" for a share) so
  // that paths longer than MAX_PATH work. Device paths ("\\.\...") stay as they are.
  static std::wstring ForFileCall(const std::string& utf8Path);
};

}  // namespace lumvex
