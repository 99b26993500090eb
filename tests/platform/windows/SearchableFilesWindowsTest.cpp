// A dropped folder's files on Windows: in Explorer's order (StrCmpLogicalW), Chinese names and
// all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/common/SearchableFiles.h"
#include "platform/common/Utf8Path.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

TEST(SearchableFilesWindowsTest, AFoldersFilesComeInExplorersOrder) {
  TempFolder dir;
  std::filesystem::create_directories(FsPath(dir / "2024\\2月"));
  // Created out of order, so the expected sequence can't simply echo the order of creation.
  for (const char* file :
       {"2024\\10月.csv", "2024\\2月.csv", "2024\\1月.csv", "2024\\2月\\第12周.csv",
        "2024\\2月\\第7周.csv", "2024\\b.txt", "2024\\A.txt"}) {
    TempFolder::WriteFile(dir / file, "key\r\n");
  }
  const SearchableFiles found = SearchableFiles::In(dir / "2024");
  // Digits compare as numbers, so 2月 precedes 10月 and 第7周 precedes 第12周, where comparing character
  // by character would put the "1" first. Files in the subfolder 2月 appear at that folder's own
  // place, just before 2月.csv. ElementsAre also fails on a missing or extra file.
  EXPECT_THAT(found.files, ::testing::ElementsAre(
                               dir / "2024\\1月.csv", dir / "2024\\2月\\第7周.csv",
                               dir / "2024\\2月\\第12周.csv", dir / "2024\\2月.csv",
                               dir / "2024\\10月.csv", dir / "2024\\A.txt", dir / "2024\\b.txt"));
  EXPECT_TRUE(found.unreadable.empty());
}

}  // namespace
}  // namespace lumvex
