/*
 * Exercises PosixPlatform on real files, folders and FIFOs inside temporary folders, checking
 * return values as well as the code and text of the IoError that a failure throws. Tables of cases
 * run under SCOPED_TRACE, so a failed expectation names its row. Tests that change the disk per
 * case build a fresh TempFolder each time, while the read-only tables share one. The last test
 * passes the platform to a whole SearchRun, once plain and once through a subclass that truncates
 * the input just before opening it.
 */
#include "platform/posix/PosixPlatform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/IoError.h"
#include "engine/SearchRun.h"
#include "tests/run/RecordingHost.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

struct FolderCase {
  const char* name;
  std::string path;  // below the temporary folder
  // Otherwise the errno value that the IoError must carry; 0 also covers a folder that was already
  // there.
  int code;          // 0: created
};

TEST(PosixPlatformTest, CreateDirectoriesMakesEveryMissingLevelOrNamesTheFolder) {
  const std::vector<FolderCase> cases = {
      {"three new levels", "a/b/c", 0},
      {"doubled and trailing slashes", "a//b/c/", 0},
      {"an existing folder is left as it is", "existing", 0},
      {"a new level below an existing one", "existing/搜索结果", 0},
      {"a level that is a file", "file/搜索结果", ENOTDIR},
      {"the folder itself is a file", "file", EEXIST},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per row, or "a/b/c" left by the first case would already satisfy "a//b/c/" in
    // the second.
    TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "existing").c_str(), 0755), 0);
    TempFolder::WriteFile(folder / "existing/keep.txt", "kept");
    TempFolder::WriteFile(folder / "file", "not a folder");
    PosixPlatform platform;
    const std::string path = folder / c.path;

    try {
      platform.CreateDirectories(path);
      // Reached only when nothing was thrown, so a row that expects an errno fails here instead of
      // passing unnoticed.
      EXPECT_EQ(c.code, 0) << "no error";
      EXPECT_TRUE(platform.DirectoryExists(path));
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code);
      // With position 0, rfind can match only at the start. The message must open with the whole
      // path asked for, even when a level above it is the obstacle: "file/搜索结果", not "file".
      EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
    }
    EXPECT_EQ(TempFolder::ReadFile(folder / "existing/keep.txt"), "kept");
  }
}

struct EntryCase {
  const char* name;
  std::string path;
  bool file;
  bool folder;
  // Negative skips the FileSize check, as for the folder. A missing file is expected to give 0,
  // just like an empty one.
  std::int64_t size;
};

TEST(PosixPlatformTest, ExistenceAndSizeFollowTheDirectoryEntry) {
  TempFolder folder;
  TempFolder::WriteFile(folder / "three.csv", "abc");
  TempFolder::WriteFile(folder / "empty.csv", "");
  ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
  // A sparse file past 4 GiB: sizes and offsets must not be cut to 32 bits.
  const std::int64_t far = (std::int64_t{1} << 32) + 5;
  {
    const int fd = ::open((folder / "huge.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The file ends at far + 4 = 4294967305; a size cut to 32 bits would come out as 9.
    ASSERT_EQ(::pwrite(fd, "tail", 4, far), 4);
    ::close(fd);
  }
  const std::vector<EntryCase> cases = {
      {"a file", "three.csv", true, false, 3},
      {"an empty file", "empty.csv", true, false, 0},
      {"a file past 4 GiB", "huge.bin", true, false, far + 4},
      {"a folder", "sub", false, true, -1},
      {"a FIFO", "fifo", true, false, 0},
      {"nothing", "missing.csv", false, false, 0},
  };
  PosixPlatform platform;
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / c.path;
    EXPECT_EQ(platform.FileExists(path), c.file);
    EXPECT_EQ(platform.DirectoryExists(path), c.folder);
    if (c.size >= 0) {
      EXPECT_EQ(platform.FileSize(path), c.size);
    }
  }

  SCOPED_TRACE("reading past 4 GiB");
  char bytes[8] = {};
  const auto input = platform.OpenForReading(folder / "huge.bin");
  // Cut to 32 bits, the offset would be 5, inside the hole, and all 8 bytes would arrive as zeros.
  // At the true offset only 4 remain before the end.
  EXPECT_EQ(input->ReadAt(far, bytes), 4u);
  EXPECT_EQ(std::string(bytes, 4), "tail");
}

struct ReadCase {
  std::int64_t offset;
  std::size_t asked;
  std::string got;
};

// Reads are by offset, in any order; only the end of the file gives fewer bytes.
TEST(PosixPlatformTest, ReadAtDeliversTheBytesAtAnOffsetAndFewerOnlyAtTheEnd) {
  TempFolder folder;
  TempFolder::WriteFile(folder / "digits.txt", "0123456789");
  PosixPlatform platform;
  const auto input = platform.OpenForReading(folder / "digits.txt");
  const std::vector<ReadCase> cases = {
      {6, 3, "678"}, {0, 4, "0123"}, {8, 4, "89"}, {10, 4, ""}, {50, 4, ""}, {0, 0, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.offset);
    std::vector<char> buffer(c.asked);
    // The buffer's size is the length asked for. Of the 10 bytes in the file, offset 8 leaves 2 of
    // the 4 asked, and offsets 10 and 50 must give 0 without throwing.
    const std::size_t got = input->ReadAt(c.offset, buffer);
    EXPECT_EQ(std::string(buffer.data(), got), c.got);
  }
}

TEST(PosixPlatformTest, OpenForReadingNamesAMissingFileAndNeverWaitsOnAFifo) {
  TempFolder folder;
  PosixPlatform platform;
  try {
    platform.OpenForReading(folder / "missing.csv");
    ADD_FAILURE() << "opened";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), ENOENT);
    // The slash binds tighter than the plus, so the suffix is added to the finished path.
    EXPECT_EQ(std::string(error.what()), folder / "missing.csv" + ": No such file or directory");
  }
  // Without a writer, a blocking open of a FIFO would hang here (the test's timeout ends it).
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
  EXPECT_NE(platform.OpenForReading(folder / "fifo"), nullptr);
}

// Truncates each input after the run has looked up its size, as another program might.
class ShrinkingPlatform : public PosixPlatform {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    // Really shortens the file on disk, here from 30 bytes to "1,a", so reads that rely on the
    // earlier size run past the end.
    if (::truncate(path.c_str(), 3) != 0) throw IoError::ForPath(errno, path);
    return PosixPlatform::OpenForReading(path);
  }
};

struct RealRunCase {
  const char* name;
  bool shrink;
  // Exact content of the result file; nullopt means that no file may be left at the result path.
  std::optional<std::string> result;
  int code;
};

// The run on real files: the result folder beside the "executable", the result named after the
// clock, and a file that shrinks while it is read reported by name as a short read.
TEST(PosixPlatformTest, SearchRunOnRealFiles) {
  const std::vector<RealRunCase> cases = {
      {"normal run", false, "1,apple\r\n3,apple pie\r\n", 0},
      {"the file shrinks after its size was taken", true, std::nullopt, kReadBeyondEndOfFile},
  };
  const CodePage legacy = CodePage::Open("CP1252");
  for (const RealRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string input = folder / "data.csv";
    TempFolder::WriteFile(input, "1,apple\r\n2,pear\r\n3,apple pie\r\n");
    PosixPlatform plain;
    ShrinkingPlatform shrinking;
    // The cast gives both branches the common type Platform&. Binding a reference keeps the
    // override reachable through the virtual call.
    Platform& platform = c.shrink ? static_cast<Platform&>(shrinking) : plain;
    // "apple" also has to match inside "apple pie", so records 1 and 3 are expected, with their
    // CRLF endings kept.
    RecordingHost host(u"apple", {input});
    SearchRun run(host, platform, folder.Path() + "/", legacy);

    int code = 0;
    try {
      run.Execute();
    } catch (const IoError& error) {
      code = error.code();
      EXPECT_EQ(std::string(error.what()), input + ": Read beyond end of file");
    }

    EXPECT_EQ(code, c.code);
    // Asked for after the failed run too: the path must still be known although no file is
    // expected there.
    const std::string path = run.ResultPath();
    EXPECT_EQ(path.rfind(folder / "搜索结果/", 0), 0u) << path;
    // The clock's digits vary, so only the length is compared: the pattern stands for 23
    // characters after the folder.
    EXPECT_EQ(path.size(),
              (folder / "搜索结果/").size() + std::string("yyyy-mm-dd hh-nn-ss.csv").size());
    std::optional<std::string> result;
    // Left empty when the file is missing, which keeps that apart from a result file without
    // content.
    if (platform.FileExists(path)) result = TempFolder::ReadFile(path);
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(host.Idle());
  }
}

}  // namespace
}  // namespace lumvex
