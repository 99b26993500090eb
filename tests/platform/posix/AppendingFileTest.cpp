#include "platform/posix/AppendingFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "engine/run/ResultSink.h"
#include "engine/scan/IoError.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

struct AppendCase {
  const char* name;
  std::size_t bufferSize;
  std::vector<std::string> writes;
};

// Whatever the buffer size, the bytes land after the old content, in order, none twice.
TEST(AppendingFileTest, AppendsEveryByteInOrderAfterTheOldContent) {
  const std::string big(100 * 1024, 'x');
  const std::vector<AppendCase> cases = {
      {"one-byte buffer", 1, {"ab", "", "c", "\r\n"}},
      {"writes straddling the buffer", 4, {"abc", "defgh", "i", "jklm", "\r\n"}},
      {"default buffer, a write larger than it between small ones",
       AppendingFile::kBufferSize,
       {"head,", big, ",tail\r\n", std::string(1, '\0')}},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder / "result.csv";
    TempFolder::WriteFile(path, "old line\r\n");
    std::string expected = "old line\r\n";

    AppendingFile file(path, c.bufferSize);
    for (const std::string& bytes : c.writes) {
      file.Write(bytes);
      expected += bytes;
    }
    file.Close();

    EXPECT_EQ(TempFolder::ReadFile(path), expected);
  }
}

struct CutBackCase {
  const char* name;
  std::size_t bufferSize;
  std::vector<std::string> before;  // written before the cut
  std::int64_t cutTo;
  std::string expected;  // after the cut and a final "Z"
};

// A line abandoned half-way is cut off again, wherever its bytes are: still in the buffer, or
// already in the file; the next write goes right after the cut.
TEST(AppendingFileTest, CutBackDropsBufferedAndWrittenBytes) {
  const std::vector<CutBackCase> cases = {
      {"only buffered bytes", 64, {"line\r\n", "half"}, 16, "old line\r\nline\r\nZ"},
      {"bytes written through", 4, {"line\r\n", "a long half line"}, 16, "old line\r\nline\r\nZ"},
      {"some written, some buffered",
       8,
       {"line\r\n", "abcdefghij", "kl"},
       16,
       "old line\r\nline\r\nZ"},
      {"nothing to cut", 8, {"line\r\n"}, 16, "old line\r\nline\r\nZ"},
  };
  for (const CutBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder / "result.csv";
    TempFolder::WriteFile(path, "old line\r\n");
    AppendingFile file(path, c.bufferSize);
    std::int64_t size = 10;
    EXPECT_EQ(file.Size(), size);
    for (const std::string& bytes : c.before) {
      file.Write(bytes);
      size += static_cast<std::int64_t>(bytes.size());
      EXPECT_EQ(file.Size(), size);
    }

    file.CutBack(c.cutTo);

    EXPECT_EQ(file.Size(), c.cutTo);
    file.Write("Z");
    file.Close();
    EXPECT_EQ(TempFolder::ReadFile(path), c.expected);
  }
}

TEST(AppendingFileTest, CreatesAMissingFileAndKeepsWhatTheDestructorFlushes) {
  TempFolder folder;
  const std::string path = folder / "new.csv";
  {
    AppendingFile file(path);
    file.Write("line\r\n");
  }  // abandoned without Close(): the destructor still writes the buffer out
  EXPECT_EQ(TempFolder::ReadFile(path), "line\r\n");
}

// /dev/full takes the open and fails every write with ENOSPC, like a disk that filled up.
TEST(AppendingFileTest, ReportsFailuresNamingTheFile) {
  TempFolder folder;
  const std::string missing = folder / "no such folder/result.csv";
  {
    SCOPED_TRACE("open in a missing folder");
    try {
      AppendingFile file(missing);
      ADD_FAILURE() << "opened";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), ENOENT);
      EXPECT_EQ(std::string(error.what()), missing + ": No such file or directory");
    }
  }
  {
    SCOPED_TRACE("a buffered line lost at Close()");
    AppendingFile file("/dev/full");
    file.Write("line\r\n");  // only buffered: no error yet
    try {
      file.Close();
      ADD_FAILURE() << "closed without error";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), ENOSPC);
      EXPECT_EQ(std::string(error.what()), "/dev/full: No space left on device");
    }
    EXPECT_NO_THROW(file.Close());  // a second Close() does nothing
  }
  {
    SCOPED_TRACE("a write larger than the buffer fails at once");
    AppendingFile file("/dev/full", 16);
    try {
      file.Write(std::string(64, 'x'));
      ADD_FAILURE() << "written";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), ENOSPC);
    }
  }  // the destructor meets the same failure and must not throw
}

// A disk that fills up takes part of a flush: the file keeps only the lines that reached it
// whole, written by the sink's thread or behind it. The limit on a file's size (RLIMIT_FSIZE, in a
// child process) stands for the full disk: a write across it writes up to it, the next one fails.
TEST(AppendingFileTest, AFullDiskLeavesOnlyWholeLines) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back("line " + std::to_string(i) + std::string(i % 7, 'x'));
  struct Writing {
    std::size_t buffer;
    std::size_t behind;  // blocks written behind, 0: none
  };
  for (const Writing writing : {Writing{64, 0}, Writing{16, 2}})
    for (const rlim_t limit : {3, 10 + 9, 10 + 10, 10 + 11, 200, 333}) {
      SCOPED_TRACE("buffer " + std::to_string(writing.buffer) + ", behind " +
                   std::to_string(writing.behind) + ", limit " + std::to_string(limit));
      TempFolder folder;
      const std::string path = folder / "result.csv";
      TempFolder::WriteFile(path, "earlier\r\n");  // 9 bytes of an earlier run
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit size { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &size);
        int status = 1;
        try {
          AppendingFile file(path, writing.buffer);
          if (writing.behind > 0) file.WriteBehind(writing.behind);
          ResultSink sink(file);
          for (const std::string& line : lines) {
            sink.StartLine(LineEncoding::kLegacy, {});
            sink.Write(line);
            sink.EndLine();
          }
          sink.Flush();
        } catch (const IoError& error) {
          status = error.code() == EFBIG ? 0 : 2;
        }
        ::_exit(status);
      }
      int wait = 0;
      ASSERT_EQ(::waitpid(child, &wait, 0), child);
      ASSERT_TRUE(WIFEXITED(wait));
      EXPECT_EQ(WEXITSTATUS(wait), 0) << "no EFBIG";
      std::string whole = "earlier\r\n";
      std::string expected = whole;
      for (const std::string& line : lines) {
        whole += line + "\r\n";
        if (whole.size() <= limit) expected = whole;
      }
      EXPECT_EQ(TempFolder::ReadFile(path), expected);
    }
}

// Written behind, the bytes still land in order whatever the blocks waiting when the next write
// comes: one larger than the buffer goes after them, a cut drops them where it falls.
TEST(AppendingFileTest, WrittenBehindEveryByteLandsInOrderAndACutDropsWhatFollows) {
  const std::string big(100, 'b');
  struct BehindCase {
    const char* name;
    std::size_t bufferSize;
    std::size_t blocks;
    std::vector<std::string> writes;
    std::int64_t cutTo;  // -1: no cut
  };
  const std::vector<BehindCase> cases = {
      {"blocks of one byte, one waiting", 1, 1, {"ab", "", "c", "\r\n"}, -1},
      {"writes straddling blocks", 4, 2, {"abc", "defgh", "i", "jklm", "\r\n"}, -1},
      {"a write larger than the buffer after waiting blocks", 8, 4, {"0123456789", big, "xy"}, -1},
      {"a cut among the blocks", 4, 4, {"line\r\n", "abcdefghijklmnop"}, 16},
      {"a cut into the old content", 4, 4, {"abcdefghijklmnop"}, 4},
  };
  for (const BehindCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder / "result.csv";
    TempFolder::WriteFile(path, "old line\r\n");
    std::string expected = "old line\r\n";
    AppendingFile file(path, c.bufferSize);
    file.WriteBehind(c.blocks);
    for (const std::string& bytes : c.writes) {
      file.Write(bytes);
      expected += bytes;
      EXPECT_EQ(file.Size(), static_cast<std::int64_t>(expected.size()));
    }
    if (c.cutTo >= 0) {
      file.CutBack(c.cutTo);
      expected.resize(static_cast<std::size_t>(c.cutTo));
      EXPECT_EQ(file.Size(), c.cutTo);
    }
    file.Write("Z");
    file.Close();
    EXPECT_EQ(TempFolder::ReadFile(path), expected + "Z");
  }
}

// A disk that fills up while blocks wait behind: the failure comes with the next flush, what
// reached the file is known, and what did not go out stays until a cut drops it or the disk has
// room again. The soft limit on a file's size (in a child process) is the full disk; raising it
// back is the room made.
TEST(AppendingFileTest, AFailureBehindKeepsWhatDidNotGoOutUntilCutOrWritten) {
  std::string bytes;
  for (int i = 0; i < 60; ++i) bytes += static_cast<char>('A' + i % 26);
  constexpr rlim_t kLimit = 23;
  struct FailureCase {
    const char* name;
    std::int64_t cutTo;  // -1: no cut
  };
  for (const FailureCase& c : std::vector<FailureCase>{{"no cut: all goes out in the end", -1},
                                                       {"a cut into the file", 12},
                                                       {"a cut at what reached the file", 23},
                                                       {"a cut among the waiting blocks", 30},
                                                       {"a cut into the buffer", 58}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder / "result.csv";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit size {};
      ::getrlimit(RLIMIT_FSIZE, &size);
      size.rlim_cur = kLimit;
      ::setrlimit(RLIMIT_FSIZE, &size);
      int status = 0;
      AppendingFile file(path, 8);
      file.WriteBehind(8);
      file.Write(bytes);
      try {
        file.Flush();
        status = 1;  // the failure was lost
      } catch (const IoError& error) {
        if (error.code() != EFBIG) status = 2;
      }
      if (file.Written() != static_cast<std::int64_t>(kLimit)) status = 3;
      if (file.Size() != static_cast<std::int64_t>(bytes.size())) status = 4;
      if (c.cutTo >= 0) file.CutBack(c.cutTo);
      size.rlim_cur = size.rlim_max;
      ::setrlimit(RLIMIT_FSIZE, &size);
      try {
        file.Write("Z");
        file.Close();
      } catch (const IoError&) {
        status = 5;
      }
      ::_exit(status);
    }
    int wait = 0;
    ASSERT_EQ(::waitpid(child, &wait, 0), child);
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 0);
    const std::string kept = c.cutTo < 0 ? bytes : bytes.substr(0, c.cutTo);
    EXPECT_EQ(TempFolder::ReadFile(path), kept + "Z");
  }
}

}  // namespace
}  // namespace lumvex
