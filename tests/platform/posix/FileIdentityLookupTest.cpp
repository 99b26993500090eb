// Which file a name stands for: one identity for every name of a regular file (a hard link, a
// symbolic link, another spelling), another for another file, and none for what writing cannot
// destroy (a folder, a FIFO, a device) or for a name that is not there.

#include "platform/common/FileIdentityLookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

TEST(FileIdentityLookup, EveryNameOfAFileHasItsIdentityAndOnlyRegularFilesHaveOne) {
  TempFolder dir;
  TempFolder::WriteFile(dir / "a.txt", "a\n");
  TempFolder::WriteFile(dir / "b.txt", "a\n");  // the same bytes, another file
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(::link((dir / "a.txt").c_str(), (dir / "hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "a.txt").c_str(), (dir / "soft.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  const std::optional<FileIdentity> a = FileIdentityLookup::OfPath(dir / "a.txt");
  ASSERT_TRUE(a.has_value());

  struct NameCase {
    std::string path;
    bool sameAsA;
  };
  const std::vector<NameCase> regular = {{dir / "hard.txt", true},
                                         {dir / "soft.txt", true},
                                         {dir / "sub/../a.txt", true},
                                         {dir / "b.txt", false}};
  for (const NameCase& c : regular) {
    SCOPED_TRACE(c.path);
    const std::optional<FileIdentity> found = FileIdentityLookup::OfPath(c.path);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found == *a, c.sameAsA);
  }
  for (const std::string& none :
       {dir / "sub", dir / "fifo", std::string("/dev/null"), dir / "missing.txt"}) {
    SCOPED_TRACE(none);
    EXPECT_FALSE(FileIdentityLookup::OfPath(none).has_value());
  }
}

}  // namespace
}  // namespace lumvex
