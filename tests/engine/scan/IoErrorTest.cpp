/*
 * Builds an error from each of several codes and one path, and checks that the code is kept and
 * the text reads path, colon, reason. A code without a system text, such as 7777 or 0, shows its
 * number instead.
 */
#include "engine/scan/IoError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lumvex {
namespace {

TEST(IoError, MessageNamesThePathAndTheSystemText) {
  struct Case {
    int code;
    const char* expected;
  };
  const Case cases[] = {
      {kReadBeyondEndOfFile, "/data/a b.csv: Read beyond end of file"},
      {ENOENT, "/data/a b.csv: No such file or directory"},
      {EACCES, "/data/a b.csv: Permission denied"},
      {ENOSPC, "/data/a b.csv: No space left on device"},
      {7777, "/data/a b.csv: I/O error 7777"},  // no system text for it
      {0, "/data/a b.csv: I/O error 0"},
  };
  for (const Case& c : cases) {
    IoError error = IoError::ForPath(c.code, "/data/a b.csv");
    EXPECT_EQ(error.code(), c.code);
    EXPECT_STREQ(error.what(), c.expected);
  }
}

}  // namespace
}  // namespace lumvex
