#include "platform/posix/ExecutableFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumvex {
namespace {

// The folder must be the one holding this very test program, not the working folder.
TEST(ExecutableFolderTest, IsTheFolderOfTheRunningProgramEndingInASlash) {
  const std::string folder = ExecutableFolder();

  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  struct stat info {};
  EXPECT_EQ(::stat((folder + "platform_tests").c_str(), &info), 0) << folder;
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

}  // namespace
}  // namespace lumvex
