#include "platform/posix/PosixPlatform.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/SearchRun.h"
#include "engine/scan/IoError.h"
#include "engine/text/CodePage.h"
#include "tests/engine/run/RecordingHost.h"
#include "tests/platform/StandIns.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

struct FolderCase {
  const char* name;
  std::string path;  // below the temporary folder
  int code;          // 0: created
};

// A search's default number of workers is the number of processors the process may run on:
// under `taskset -c 0` one, not one per processor of the machine.
TEST(PosixPlatformTest, ProcessorsAreThoseOfTheAffinityMask) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  }
  ASSERT_FALSE(cpus.empty());
  // The first processor alone, the first two, and all of them (the mask is the thread's, so each
  // is set in a thread of its own).
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}, cpus.size()}) {
    if (count > cpus.size()) continue;
    SCOPED_TRACE(std::to_string(count) + " of " + std::to_string(cpus.size()) + " processors");
    unsigned seen = 0;
    std::thread([&] {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (std::size_t i = 0; i < count; ++i) CPU_SET(cpus[i], &some);
      if (::sched_setaffinity(0, sizeof some, &some) == 0) seen = PosixPlatform().Processors();
    }).join();
    EXPECT_EQ(seen, count);
  }
}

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
    TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "existing").c_str(), 0755), 0);
    TempFolder::WriteFile(folder / "existing/keep.txt", "kept");
    TempFolder::WriteFile(folder / "file", "not a folder");
    PosixPlatform platform;
    const std::string path = folder / c.path;

    try {
      platform.CreateDirectories(path);
      EXPECT_EQ(c.code, 0) << "no error";
      EXPECT_TRUE(platform.DirectoryExists(path));
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code);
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
    // The one look a search takes before it opens a file tells the same.
    const Platform::FileEntry entry = platform.LookUp(path);
    EXPECT_EQ(entry.file, c.file);
    if (c.file) {
      EXPECT_EQ(entry.size, c.size);
    }
  }

  SCOPED_TRACE("reading past 4 GiB");
  char bytes[8] = {};
  const auto input = platform.OpenForReading(folder / "huge.bin");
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
    EXPECT_EQ(std::string(error.what()), folder / "missing.csv" + ": No such file or directory");
  }
  // Without a writer, a blocking open of a FIFO would hang here (the test's timeout ends it).
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
  EXPECT_NE(platform.OpenForReading(folder / "fifo"), nullptr);
}

struct UnsafeResultCase {
  const char* name;
  std::function<void(const TempFolder&)> plant;  // puts something at folder/result.csv
  int code;
  std::string message;  // after "<path>: "
};

// Lines are never appended through a link planted at a result name, nor to anything but a regular
// file; the error names the path.
TEST(PosixPlatformTest, OpenForAppendingRefusesLinksAndAllButRegularFiles) {
  const std::string link = "Is a symbolic link; result files are never written through one";
  const std::vector<UnsafeResultCase> cases = {
      {"a link to another file",
       [](const TempFolder& f) {
         ASSERT_EQ(::symlink((f / "victim.txt").c_str(), (f / "result.csv").c_str()), 0);
       },
       ELOOP, link},
      {"a link to nothing, which would create its target",
       [](const TempFolder& f) {
         ASSERT_EQ(::symlink((f / "created.txt").c_str(), (f / "result.csv").c_str()), 0);
       },
       ELOOP, link},
      {"a FIFO",
       [](const TempFolder& f) { ASSERT_EQ(::mkfifo((f / "result.csv").c_str(), 0644), 0); },
       EINVAL, "Not a regular file; results are written only to regular files"},
      {"a folder",
       [](const TempFolder& f) { ASSERT_EQ(::mkdir((f / "result.csv").c_str(), 0755), 0); }, EISDIR,
       "Is a directory"},
  };
  for (const UnsafeResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TempFolder::WriteFile(folder / "victim.txt", "victim\n");
    c.plant(folder);
    PosixPlatform platform;
    const std::string path = folder / "result.csv";
    try {
      platform.OpenForAppending(path);
      ADD_FAILURE() << "opened";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(std::string(error.what()), path + ": " + c.message);
    }
    EXPECT_EQ(TempFolder::ReadFile(folder / "victim.txt"), "victim\n");
    EXPECT_FALSE(platform.FileExists(folder / "created.txt"));
  }
}

TEST(PosixPlatformTest, AResultFolderThatIsALinkIsUsed) {
  TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((folder / "real").c_str(), (folder / "linked").c_str()), 0);
  PosixPlatform platform;
  const auto file = platform.OpenForAppending(folder / "linked/result.csv");
  ASSERT_NE(file, nullptr);
  file->Write("line\r\n");
  file->Close();
  EXPECT_EQ(TempFolder::ReadFile(folder / "real/result.csv"), "line\r\n");
}

// Runs `body` in a child process and answers its exit status (the child's own code, or -1).
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  int wait = 0;
  if (child < 0 || ::waitpid(child, &wait, 0) != child || !WIFEXITED(wait)) return -1;
  return WEXITSTATUS(wait);
}

// A held file is another program's until it is closed, also for a second opening in this
// process; only the holder deletes it, and only while it is empty.
TEST(PosixPlatformTest, AResultFileIsHeldFromOpeningToClosing) {
  TempFolder folder;
  const std::string path = folder / "result.csv";
  PosixPlatform platform;
  auto held = platform.OpenForAppending(path);
  ASSERT_NE(held, nullptr);

  EXPECT_EQ(platform.OpenForAppending(path), nullptr);
  EXPECT_EQ(InChild([&] { return platform.OpenForAppending(path) == nullptr ? 0 : 1; }), 0);

  held->Write("x");
  EXPECT_FALSE(held->RemoveIfEmpty());
  held->CutBack(0);
  EXPECT_TRUE(held->RemoveIfEmpty());
  EXPECT_FALSE(platform.FileExists(path));
  held->Close();

  // Closed, it is free again for this program's next run; another program leaves its lines alone.
  auto again = platform.OpenForAppending(path);
  ASSERT_NE(again, nullptr);
  again->Write("x");
  again->Close();
  EXPECT_EQ(InChild([&] { return PosixPlatform().OpenForAppending(path) == nullptr ? 0 : 1; }), 0);
  auto mine = platform.OpenForAppending(path);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->Size(), 1);
}

// A platform whose clock stands still, so runs in several processes share one second.
class OneSecondPlatform : public PosixPlatform {
 public:
  LocalTime Now() override { return LocalTime{2012, 8, 21, 14, 3, 27}; }
};

std::string ManyLines(const std::string& word) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += word + " " + std::to_string(i) + ",some more text\r\n";
  return text;
}

// Three programs start a run in the same second: two find many lines, one finds none. Each
// file holds the lines of one run, whole and complete; the run without lines deletes only its own
// empty file.
TEST(PosixPlatformTest, RunsOfThreeProgramsInOneSecondKeepTheirLinesApart) {
  TempFolder folder;
  const std::string alpha = ManyLines("alpha");
  const std::string bravo = ManyLines("bravo");
  TempFolder::WriteFile(folder / "alpha.csv", alpha);
  TempFolder::WriteFile(folder / "bravo.csv", bravo);
  const CodePage legacy = CodePage::Open("CP1252");
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (const auto& [keyword, input] : std::vector<std::pair<std::u16string, std::string>>{
           {u"alpha", "alpha.csv"}, {u"bravo", "bravo.csv"}, {u"charlie", "alpha.csv"}}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      char byte;
      [[maybe_unused]] const ssize_t ignored = ::read(start[0], &byte, 1);  // until all are ready
      int status = 0;
      try {
        OneSecondPlatform platform;
        RecordingHost host(keyword, {folder / input});
        SearchRun run(host, platform, folder.Path() + "/");
        run.Execute(host.Request(legacy));
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);  // all three start at once
  for (const pid_t child : children) {
    int wait = 0;
    ASSERT_EQ(::waitpid(child, &wait, 0), child);
    EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0);
  }

  std::vector<std::string> results;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "搜索结果")) {
    results.push_back(TempFolder::ReadFile(entry.path()));
    names.push_back(entry.path().filename());
  }
  std::sort(results.begin(), results.end());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0] == alpha) << "the alpha lines are not whole";
  EXPECT_TRUE(results[1] == bravo) << "the bravo lines are not whole";
  for (const std::string& name : names) {
    EXPECT_TRUE(name == "2012-08-21 14-03-27.csv" || name == "2012-08-21 14-03-27 (2).csv" ||
                name == "2012-08-21 14-03-27 (3).csv")
        << name;
  }
}

// Two windows, each with its own platform, run one after the other in the same second. A window's
// runs keep appending to the file it left; a run never appends to a file another program wrote,
// nor to its own once another program has written to it since: it takes the next name.
TEST(PosixPlatformTest, ARunAppendsOnlyToAResultFileItsOwnWindowLeft) {
  TempFolder folder;
  TempFolder::WriteFile(folder / "in.csv", "alpha 1\r\nbravo 2\r\n");
  const CodePage legacy = CodePage::Open("CP1252");
  OneSecondPlatform windowA;
  OneSecondPlatform windowB;
  OneSecondPlatform thirdProgram;
  const std::string stamp = folder / "搜索结果/2012-08-21 14-03-27";
  const auto search = [&](Platform& platform, const std::u16string& keyword) {
    RecordingHost host(keyword, {folder / "in.csv"});
    SearchRun run(host, platform, folder.Path() + "/");
    run.Execute(host.Request(legacy));
    return run.ResultPath();
  };
  struct Step {
    const char* name;
    std::function<std::string()> run;
    std::string path;
    std::string content;  // of that file afterwards
  };
  const std::vector<Step> steps = {
      {"window A", [&] { return search(windowA, u"alpha"); }, stamp + ".csv", "alpha 1\r\n"},
      {"window B", [&] { return search(windowB, u"bravo"); }, stamp + " (2).csv", "bravo 2\r\n"},
      {"window A again", [&] { return search(windowA, u"alpha"); }, stamp + ".csv",
       "alpha 1\r\nalpha 1\r\n"},
      {"window B after another program wrote to its file",
       [&] {
         std::ofstream(stamp + " (2).csv", std::ios::app) << "theirs\r\n";
         return search(windowB, u"bravo");
       },
       stamp + " (3).csv", "bravo 2\r\n"},
      {"a third program", [&] { return search(thirdProgram, u"2"); }, stamp + " (4).csv",
       "bravo 2\r\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.run(), step.path);
    EXPECT_EQ(TempFolder::ReadFile(step.path), step.content);
  }
  EXPECT_EQ(TempFolder::ReadFile(stamp + " (2).csv"), "bravo 2\r\ntheirs\r\n");
}

struct WritableCase {
  const char* name;
  std::string path;  // below the temporary folder
  bool writable;
};

// Asked as an unprivileged user, whom permissions stop; a folder that does not exist yet is
// judged by the nearest one that does, where it would be created.
TEST(PosixPlatformTest, FolderWritableAsAnUnprivilegedUser) {
  const std::vector<WritableCase> cases = {
      {"open to all", "open", true},
      {"read-only", "closed", false},
      {"missing below an open folder", "open/new/搜索结果", true},
      {"missing below a read-only folder", "closed/new/搜索结果", false},
      {"a trailing slash", "closed/", false},
  };
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((folder / "open").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((folder / "closed").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((folder / "closed").c_str(), 0555), 0);
  for (const WritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int answer = InChild([&] {
      test::BecomeUnprivileged();
      return PosixPlatform().FolderWritable(folder / c.path) ? 1 : 0;
    });
    EXPECT_EQ(answer, c.writable ? 1 : 0);
  }
}

struct DocumentsCase {
  const char* name;
  std::string userDirs;  // the user's ~/.config/user-dirs.dirs, none when empty
  std::string folder;    // where the results go, below the home folder
};

// Installed where the user cannot write, the program keeps its results in the user's documents
// folder: the one xdg-user-dir names, or the home folder when none is set up.
TEST(PosixPlatformTest, AReadOnlyProgramFolderSendsTheResultsToTheDocumentsFolder) {
  const std::vector<DocumentsCase> cases = {
      {"a documents folder set up", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", "/文档/搜索结果"},
      {"none set up", "", "/搜索结果"},
  };
  const CodePage legacy = CodePage::Open("CP1252");
  for (const DocumentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string app = folder / "app";
    const std::string home = folder / "home";
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(app.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(app.c_str(), 0555), 0);  // whatever the umask left
    ASSERT_EQ(::mkdir(home.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
    if (!c.userDirs.empty()) {
      ASSERT_EQ(::mkdir((home + "/.config").c_str(), 0755), 0);
      TempFolder::WriteFile(home + "/.config/user-dirs.dirs", c.userDirs);
      ASSERT_EQ(::mkdir((home + "/文档").c_str(), 0777), 0);
      ASSERT_EQ(::chmod((home + "/文档").c_str(), 0777), 0);
    }
    const std::string input = folder / "data.csv";
    TempFolder::WriteFile(input, "1,apple\r\n2,pear\r\n");
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);

    const int status = InChild([&] {
      test::BecomeUnprivileged();
      ::setenv("HOME", home.c_str(), 1);
      ::unsetenv("XDG_CONFIG_HOME");
      PosixPlatform platform;
      RecordingHost host(u"apple", {input});
      SearchRun run(host, platform, app + "/");
      run.Execute(host.Request(legacy));
      return run.ResultPath().rfind(home + c.folder + "/", 0) == 0 ? 0 : 1;
    });

    EXPECT_EQ(status, 0);
    std::vector<std::string> results;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(home + c.folder, missing)) {
      results.push_back(TempFolder::ReadFile(entry.path()));
    }
    EXPECT_EQ(results, std::vector<std::string>{"1,apple\r\n"});
    EXPECT_FALSE(std::filesystem::exists(app + "/搜索结果"));
  }
}

// Truncates each input to `length` bytes after the run has looked up its size, as another
// program might.
class ShrinkingPlatform : public PosixPlatform {
 public:
  explicit ShrinkingPlatform(off_t length) : length_(length) {}
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override {
    if (::truncate(path.c_str(), length_) != 0) throw IoError::ForPath(errno, path);
    return PosixPlatform::OpenForReading(path);
  }

 private:
  off_t length_;
};

struct RealRunCase {
  const char* name;
  std::optional<off_t> shrinkTo;
  std::optional<std::string> result;
  int code;
};

// The run on real files: the result folder beside the "executable", the result named after the
// clock, and a file that shrinks while it is read reported by name as a short read, after the
// lines that ended before its new end.
TEST(PosixPlatformTest, SearchRunOnRealFiles) {
  const std::vector<RealRunCase> cases = {
      {"normal run", std::nullopt, "1,apple\r\n3,apple pie\r\n", 0},
      {"the file shrinks after its size was taken", 3, std::nullopt, kReadBeyondEndOfFile},
      {"the file shrinks into its second line", 12, "1,apple\r\n", kReadBeyondEndOfFile},
  };
  const CodePage legacy = CodePage::Open("CP1252");
  for (const RealRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string input = folder / "data.csv";
    TempFolder::WriteFile(input, "1,apple\r\n2,pear\r\n3,apple pie\r\n");
    PosixPlatform plain;
    ShrinkingPlatform shrinking(c.shrinkTo.value_or(0));
    Platform& platform = c.shrinkTo ? static_cast<Platform&>(shrinking) : plain;
    RecordingHost host(u"apple", {input});
    SearchRun run(host, platform, folder.Path() + "/");

    int code = 0;
    try {
      run.Execute(host.Request(legacy));
    } catch (const IoError& error) {
      code = error.code();
      EXPECT_EQ(std::string(error.what()), input + ": Read beyond end of file");
    }

    EXPECT_EQ(code, c.code);
    const std::string path = run.ResultPath();
    EXPECT_EQ(path.rfind(folder / "搜索结果/", 0), 0u) << path;
    EXPECT_EQ(path.size(),
              (folder / "搜索结果/").size() + std::string("yyyy-mm-dd hh-nn-ss.csv").size());
    std::optional<std::string> result;
    if (platform.FileExists(path)) result = TempFolder::ReadFile(path);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(host.cleanUps, 1);
  }
}

}  // namespace
}  // namespace lumvex
