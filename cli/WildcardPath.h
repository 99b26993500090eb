#pragma once
// WildcardPath: the names a FILE argument with wildcards stands for where the system leaves
// expanding them to the program (Windows). Every part of the path that holds * or ? is matched
// against the entries of the folders the parts before it name, so "su*\*.txt" stands for the .txt
// files of each folder whose name begins with "su". Each folder's matches come in its listing
// order, a matched folder's names in its place. The parts without wildcards are kept as typed,
// and so is the start of the path that names no folder entry ("C:", "\", "\\server\share",
// "\\?\C:"), whose ? is no wildcard.

#include <string>
#include <string_view>
#include <vector>

namespace lumvex {

class WildcardPath {
 public:
  // What the system tells of its folders.
  class Folders {
   public:
    struct Entry {
      std::string name;
      bool folder = false;
    };
    virtual ~Folders() = default;
    // The entries of `folder` (as typed; "" is the current folder), without "." and "..", in the
    // order the system lists names; none when there is no such folder. Throws IoError naming the
    // folder when it is there but cannot be listed.
    virtual std::vector<Entry> EntriesOf(const std::string& folder) = 0;
    // `name` in the one letter case the system compares names in.
    virtual std::string Folded(std::string_view name) = 0;
    // Whether something is at `path`.
    virtual bool Exists(const std::string& path) = 0;
  };

  struct Expansion {
    std::vector<std::string> names;
    // A folder on the way that could not be listed, each as IoError named it with the reason.
    // The other folders are still matched.
    std::vector<std::string> unread;
  };

  // The argument itself when none of its parts holds a wildcard; else the names it matches, none
  // when nothing does.
  static Expansion Expand(const std::string& argument, Folders& folders);
};

}  // namespace lumvex
