/*
 * Builds small folder trees on disk and checks which files SearchableFilesIn returns, and in what
 * order, down to folders that yield nothing.
 */
#include "platform/common/SearchableFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

TEST(SearchableFilesTest, RecordFilesOfAllSubfoldersInPathOrder) {
  TempFolder dir;
  namespace fs = std::filesystem;
  // folder.csv has a record file's ending, but as a folder it must not be listed.
  for (const char* sub : {"top", "top/x", "top/x/deep", "top/empty", "top/folder.csv"}) {
    fs::create_directories(dir / sub);
  }
  // The ending counts in any case (C.TXT, d.Csv) and must come last, so e.txt.bak and the bare
  // name csv drop out.
  for (const char* file : {"top/b.csv", "top/a.txt", "top/x-y.txt", "top/notes.log", "top/csv",
                           "top/x/C.TXT", "top/x/deep/d.Csv", "top/x/e.txt.bak", "top/中文.csv"}) {
    TempFolder::WriteFile(dir / file, "key\n");
  }
  // A link back up must not make the walk go round; a link to a file outside counts as a file.
  fs::create_directory_symlink(dir / "top", dir / "top/x/up");
  TempFolder::WriteFile(dir / "outside.txt", "key\n");
  fs::create_symlink(dir / "outside.txt", dir / "top/x/linked.txt");

  // Order matters here: x/ precedes x-y.txt although '-' sorts before '/' as a byte, so paths
  // compare level by level.
  EXPECT_THAT(SearchableFilesIn(dir / "top"),
              ::testing::ElementsAre(dir / "top/a.txt", dir / "top/b.csv", dir / "top/x/C.TXT",
                                     dir / "top/x/deep/d.Csv", dir / "top/x/linked.txt",
                                     dir / "top/x-y.txt", dir / "top/中文.csv"));
}

TEST(SearchableFilesTest, MissingOrEmptyFolderGivesNothing) {
  TempFolder dir;
  EXPECT_TRUE(SearchableFilesIn(dir.Path()).empty());
  EXPECT_TRUE(SearchableFilesIn(dir / "missing").empty());
}

}  // namespace
}  // namespace lumvex
