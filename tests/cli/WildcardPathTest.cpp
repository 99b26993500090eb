// Wildcards a FILE argument holds where the program expands them itself: one name against one
// pattern, and a whole path whose folder parts may hold wildcards too, over a made-up tree.

#include "cli/WildcardPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/NamePattern.h"
#include "engine/scan/IoError.h"

namespace lumvex {
namespace {

TEST(NamePattern, MatchesTheWholeNameOneCharacterForEachQuestionMark) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const std::vector<Case> cases = {
      // The extension is the whole rest of the name, never its first three letters.
      {"*.csv", "a.csv", true},
      {"*.csv", "a.csvx", false},
      {"*.csv", "e.csv1", false},
      {"*.csv", "a.b.csv", true},
      {"*.csv", ".csv", true},
      {"*.csv", "csv", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", ".txt", false},
      // ? takes a whole character, not one byte of its UTF-8 form.
      {"?.txt", "王.txt", true},
      {"???.txt", "王.txt", false},
      {"*?.csv", "王.csv", true},
      {"*王*", "小王.csv", true},
      {"*王*", "小张.csv", false},
      // A * gives back what the rest of the pattern needs, however far it first went.
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abbc", true},
      {"a*b*c", "abcb", false},
      {"**x", "x", true},
      {"*x*", "yyy", false},
      {"su*", "sub", true},
      {"su*", "usual", false},
      {"*.*", "README", true},
      {"*.*", "a.b", true},
      {"a.*", "a", false},
      {"report", "report", true},
      {"report", "reports", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(NamePattern(c.pattern).Matches(c.name), c.matches);
  }
}

// A tree of folders by the names they are listed under, each with its entries in listing order;
// its letter case is ASCII upper case.
class FakeFolders : public WildcardPath::Folders {
 public:
  std::map<std::string, std::vector<Entry>> tree;
  std::set<std::string> unreadable;

  std::vector<Entry> EntriesOf(const std::string& folder) override {
    if (unreadable.contains(folder)) throw IoError::ForPath(EACCES, folder);
    const auto found = tree.find(folder);
    return found == tree.end() ? std::vector<Entry>{} : found->second;
  }
  std::string Folded(std::string_view name) override {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded;
  }
  bool Exists(const std::string& path) override {
    for (const auto& [folder, entries] : tree) {
      for (const Entry& entry : entries) {
        if (folder + entry.name == path || folder + entry.name + "\\" == path) return true;
      }
    }
    return false;
  }
};

TEST(WildcardPath, ExpandsEveryPartThatHoldsAWildcard) {
  FakeFolders folders;
  folders.tree[""] = {{"a.csv"},       {"a.csvx"},     {"B.Csv"},         {"e.csv1"},
                      {"other", true}, {"sub1", true}, {"sub2", true},    {"summary.txt"},
                      {"sub.csv"},     {"记录", true}, {"记录.csv", true}};
  folders.tree["sub1\\"] = {{"x.txt"}, {"x.csv"}, {"inner", true}};
  folders.tree["sub1/"] = folders.tree["sub1\\"];
  folders.tree["sub2\\"] = {{"inner", true}, {"y.txt"}};
  folders.tree["sub1\\inner\\"] = {{"deep.txt"}};
  folders.tree["sub2\\inner\\"] = {{"deep.txt"}, {"deep.csv"}};
  folders.tree["other\\"] = {{"z.txt"}};
  folders.tree["C:\\data\\"] = {{"1.csv"}, {"2.txt"}};
  folders.tree["C:"] = {{"here.csv"}};
  folders.tree["\\\\?\\C:\\data\\"] = {{"1.csv"}, {"2.txt"}};
  folders.tree["\\\\server\\share\\"] = {{"s.csv"}};
  struct Case {
    const char* argument;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"*.csv", {"a.csv", "B.Csv", "sub.csv", "记录.csv"}},
      {"*.CSV", {"a.csv", "B.Csv", "sub.csv", "记录.csv"}},
      {"*",
       {"a.csv", "a.csvx", "B.Csv", "e.csv1", "other", "sub1", "sub2", "summary.txt", "sub.csv",
        "记录", "记录.csv"}},
      // A folder part matches folders only; each folder's matches come in its place.
      {"su*\\*.txt", {"sub1\\x.txt", "sub2\\y.txt"}},
      {"sub1/*.txt", {"sub1/x.txt"}},
      {"s*\\inner\\*.csv", {"sub2\\inner\\deep.csv"}},
      {"*\\*\\deep.txt", {"sub1\\inner\\deep.txt", "sub2\\inner\\deep.txt"}},
      // A part typed after the last wildcard is kept only where it is there.
      {"*\\y.txt", {"sub2\\y.txt"}},
      {"su*\\", {"sub1\\", "sub2\\"}},
      {"C:\\data\\*.csv", {"C:\\data\\1.csv"}},
      {"C:*.csv", {"C:here.csv"}},
      {"\\\\server\\share\\*.csv", {"\\\\server\\share\\s.csv"}},
      // A long path's ? is no wildcard, the parts after it may hold some.
      {"\\\\?\\C:\\data\\*.txt", {"\\\\?\\C:\\data\\2.txt"}},
      {"\\\\?\\C:\\data\\1.csv", {"\\\\?\\C:\\data\\1.csv"}},
      {"no-wildcard.csv", {"no-wildcard.csv"}},
      {"*.xyz", {}},
      {"missing\\*.csv", {}},
      {"summary.txt\\*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const WildcardPath::Expansion expansion = WildcardPath::Expand(c.argument, folders);
    EXPECT_EQ(expansion.names, c.names);
    EXPECT_EQ(expansion.unread, std::vector<std::string>{});
  }
}

// A folder that cannot be listed is told with its reason; the folders beside it are still matched.
TEST(WildcardPath, GoesOnPastAFolderItCannotList) {
  FakeFolders folders;
  folders.tree[""] = {{"sub1", true}, {"sub2", true}, {"sub3", true}};
  folders.tree["sub1\\"] = {{"x.txt"}};
  folders.tree["sub3\\"] = {{"z.txt"}};
  folders.unreadable = {"sub2\\"};
  const WildcardPath::Expansion expansion = WildcardPath::Expand("su*\\*.txt", folders);
  EXPECT_EQ(expansion.names, (std::vector<std::string>{"sub1\\x.txt", "sub3\\z.txt"}));
  EXPECT_EQ(expansion.unread, std::vector<std::string>{IoError::ForPath(EACCES, "sub2\\").what()});

  folders.unreadable = {""};
  EXPECT_EQ(WildcardPath::Expand("*.txt", folders).unread,
            std::vector<std::string>{IoError::ForPath(EACCES, "").what()});
}

}  // namespace
}  // namespace lumvex
