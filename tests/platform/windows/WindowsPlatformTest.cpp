// The Windows platform layer on real files under Wine: Chinese names, paths longer than MAX_PATH,
// offsets past 4 GiB, reads from several threads at once, sharing with other programs, appending,
// the held result file (another program's file makes the run take the next name, a link is
// refused, a partial line is cut back, an empty file is removed), the folder results go to, a file
// that shrinks during a scan, the system's error texts, the code pages, and Notepad's command line.

#include "platform/windows/WindowsPlatform.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/SearchRun.h"
#include "engine/scan/IoError.h"
#include "engine/text/LegacyEncoder.h"
#include "engine/text/UnsuitableCodePage.h"
#include "engine/text/Utf8.h"
#include "platform/windows/ExecutableFolder.h"
#include "platform/windows/NotepadLauncher.h"
#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCodePage.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsSpooledInput.h"
#include "tests/engine/run/RecordingHost.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

const std::string kChineseName = "记录 一月.csv";  // "records January"

// A folder chain whose full path is well past MAX_PATH (260), with Chinese in every level.
std::string LongFolder(const TempFolder& temp) {
  std::string path = temp.Path();
  for (int level = 0; level < 8; ++level) {
    path += "\\第" + std::to_string(level) + "层-" + std::string(40, 'x');
  }
  return path;
}

// A handle another program would hold, opened with the raw Windows call.
UniqueHandle OpenLikeAnotherProgram(const std::string& path, DWORD access, DWORD share,
                                    DWORD disposition = OPEN_EXISTING) {
  return UniqueHandle(CreateFileW(WideText::ForFileCall(path).c_str(), access, share, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ReadAll(InputFile& file, std::int64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  bytes.resize(file.ReadAt(offset, bytes));
  return bytes;
}

void AppendWithPlatform(WindowsPlatform& platform, const std::string& path,
                        const std::string& bytes) {
  const std::unique_ptr<OutputFile> out = platform.OpenForAppending(path);
  out->Write(bytes);
  out->Close();
}

// A search's default number of workers is the number of processors the process may run on.
TEST(WindowsPlatformTest, ProcessorsAreThoseOfTheAffinityMask) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system), 0);
  EXPECT_EQ(WindowsPlatform().Processors(), static_cast<unsigned>(__builtin_popcountll(process)));
  // Kept to its first processor, the process has one.
  const DWORD_PTR first = process & (~process + 1);
  ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), first), 0);
  const unsigned kept = WindowsPlatform().Processors();
  SetProcessAffinityMask(GetCurrentProcess(), process);
  EXPECT_EQ(kept, 1u);
}

TEST(WindowsPlatformTest, FilesWorkUnderChineseNamesAndLongPaths) {
  TempFolder temp;
  const std::string longFolder = LongFolder(temp);
  ASSERT_GT(longFolder.size(), 300u);
  struct Case {
    const char* name;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"Chinese name", temp / "搜索结果"},
      {"longer than MAX_PATH", longFolder},
      {"forward slashes", temp.Path() + "/甲/乙"},
  };
  WindowsPlatform platform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.folder + "\\" + kChineseName;
    EXPECT_FALSE(platform.DirectoryExists(c.folder));
    platform.CreateDirectories(c.folder);
    platform.CreateDirectories(c.folder);  // an existing folder is fine
    EXPECT_TRUE(platform.DirectoryExists(c.folder));
    EXPECT_FALSE(platform.FileExists(c.folder));
    EXPECT_FALSE(platform.FileExists(file));
    EXPECT_FALSE(platform.LookUp(c.folder).file);

    AppendWithPlatform(platform, file, "1,张三\r\n");
    EXPECT_TRUE(platform.FileExists(file));
    EXPECT_FALSE(platform.DirectoryExists(file));
    EXPECT_EQ(platform.FileSize(file), 10);
    EXPECT_TRUE(platform.LookUp(file).file);
    EXPECT_EQ(platform.LookUp(file).size, 10);
    EXPECT_EQ(ReadAll(*platform.OpenForReading(file), 0, 100), "1,张三\r\n");
    EXPECT_EQ(ReadAll(*platform.OpenForReading(file), 2, 3), "张");

    EXPECT_TRUE(platform.RemoveFile(file));
    EXPECT_FALSE(platform.FileExists(file));
    EXPECT_EQ(platform.FileSize(file), 0);
    EXPECT_FALSE(platform.LookUp(file).file);
    EXPECT_FALSE(platform.RemoveFile(file));
  }
}

TEST(WindowsPlatformTest, ReadsAtOffsetsPastFourGibibytes) {
  TempFolder temp;
  const std::string path = temp / "sparse.bin";
  const std::int64_t beyond = (std::int64_t{5} << 30) + 7;  // 5 GiB + 7
  {
    UniqueHandle file = OpenLikeAnotherProgram(path, GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_TRUE(file.Valid());
    DWORD ignored = 0;
    // Sparse where the file system allows it, so the test costs no disk space.
    DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = beyond;
    ASSERT_TRUE(SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), "tail", 4, &written, nullptr));
  }
  WindowsPlatform platform;
  EXPECT_EQ(platform.FileSize(path), beyond + 4);
  const std::unique_ptr<InputFile> input = platform.OpenForReading(path);
  EXPECT_EQ(ReadAll(*input, beyond - 2, 10), std::string("\0\0tail", 6));
  EXPECT_EQ(ReadAll(*input, beyond + 4, 10), "");
  EXPECT_EQ(ReadAll(*input, beyond + 100, 10), "");
}

// Several scanners read one input at once, each through a handle of its own or, where the file
// cannot be opened again (standard input spooled into a temporary file nobody may share), taking
// turns on one: every read must get the bytes at its own offset, and a read across the end the
// bytes up to it.
TEST(WindowsPlatformTest, ReadsFromSeveralThreadsAtOnceGetTheirOwnBytes) {
  TempFolder temp;
  std::string bytes(1 << 20, '\0');
  // Not periodic in any power of two, so a read from another offset shows.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251 + i / 4093);
  const std::string path = temp / kChineseName;
  TempFolder::WriteFile(path, bytes);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<InputFile>()> open;
  };
  WindowsPlatform platform;
  const std::vector<Case> cases = {
      {"a file on disk", [&] { return platform.OpenForReading(path); }},
      {"standard input from a pipe, spooled",
       [&]() -> std::unique_ptr<InputFile> {
         HANDLE readEnd = nullptr;
         HANDLE writeEnd = nullptr;
         EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
         UniqueHandle reading(readEnd);
         std::thread writer([&bytes, writeEnd] {
           UniqueHandle writing(writeEnd);
           DWORD written = 0;
           WriteFile(writing.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr);
         });
         std::unique_ptr<InputFile> input = WindowsSpooledInput::FromHandle(reading.Get(), "-");
         writer.join();
         return input;
       }},
  };
  constexpr int kThreads = 4;
  constexpr int kReadsEach = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<InputFile> input = c.open();
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(t + 1);
        std::string got;
        for (int r = 0; r < kReadsEach && failures[t].empty(); ++r) {
          seed = seed * 1664525u + 1013904223u;
          // Offsets up to a little past the end, so that some reads cross it or start beyond.
          const std::size_t offset = seed % (bytes.size() + 5000);
          const std::size_t length = 1 + (seed >> 8) % 65536;
          got.resize(length);
          got.resize(input->ReadAt(static_cast<std::int64_t>(offset), got));
          const std::string want = offset < bytes.size() ? bytes.substr(offset, length) : "";
          if (got != want) {
            failures[t] =
                "read of " + std::to_string(length) + " at " + std::to_string(offset) +
                (got.size() == want.size() ? " got other bytes than the file's"
                                           : " got " + std::to_string(got.size()) + " bytes, not " +
                                                 std::to_string(want.size()));
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  }
}

TEST(WindowsPlatformTest, InputFilesLetOtherProgramsKeepWriting) {
  TempFolder temp;
  const std::string path = temp / kChineseName;
  TempFolder::WriteFile(path, "abc\r\n");
  WindowsPlatform platform;
  // A program that holds the file open for writing, sharing it, does not keep us out...
  UniqueHandle writer =
      OpenLikeAnotherProgram(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(writer.Valid());
  const std::unique_ptr<InputFile> input = platform.OpenForReading(path);
  // ...and while we read, others can still open it for writing and append.
  UniqueHandle appender = OpenLikeAnotherProgram(path, FILE_APPEND_DATA,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_TRUE(appender.Valid()) << GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(appender.Get(), "def\r\n", 5, &written, nullptr));
  EXPECT_EQ(ReadAll(*input, 0, 100), "abc\r\ndef\r\n");
  // A program that allows no sharing at all does keep us out, with Windows' own error.
  writer.Close();
  appender.Close();
  UniqueHandle exclusive =
      OpenLikeAnotherProgram(temp / "locked.csv", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_TRUE(exclusive.Valid());
  try {
    platform.OpenForReading(temp / "locked.csv");
    ADD_FAILURE() << "a file locked by another program opened";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(std::string(e.what()),
              temp / "locked.csv" + ": " + WindowsError::Text(ERROR_SHARING_VIOLATION));
  }
}

TEST(WindowsPlatformTest, ResultFileAppendsAndOthersMayReadItMeanwhile) {
  TempFolder temp;
  const std::string path = temp / "2024-05-01 14-03-27.csv";
  WindowsPlatform platform;
  AppendWithPlatform(platform, path, "first\r\n");
  const std::unique_ptr<OutputFile> out = platform.OpenForAppending(path);
  out->Write("second\r\n");
  out->Close();
  // The same second's second run: its lines go after the first's, nothing is overwritten.
  const std::unique_ptr<OutputFile> again = platform.OpenForAppending(path);
  again->Write(std::string(100000, 'x'));  // larger than the buffer: written through
  UniqueHandle reader =
      OpenLikeAnotherProgram(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_TRUE(reader.Valid()) << "the result file could not be read while written: "
                              << GetLastError();
  // Writing it meanwhile is not allowed, so nothing else mixes into the results.
  EXPECT_FALSE(
      OpenLikeAnotherProgram(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).Valid());
  again->Close();
  EXPECT_EQ(TempFolder::ReadFile(path), "first\r\nsecond\r\n" + std::string(100000, 'x'));
}

// The clock stands still, so a run's result name is known before it starts.
class FixedClockPlatform : public WindowsPlatform {
 public:
  LocalTime Now() override { return LocalTime{2024, 5, 1, 14, 3, 27}; }
};

TEST(WindowsPlatformTest, AHeldResultFileKeepsOtherWritersOutAndTheRunTakesTheNextName) {
  TempFolder temp;
  const std::string path = temp / "2024-05-01 14-03-27.csv";
  WindowsPlatform platform;
  {
    const std::unique_ptr<OutputFile> held = platform.OpenForAppending(path);
    ASSERT_NE(held, nullptr);
    // Another run of the same second is told the file is held, not given an error.
    EXPECT_EQ(platform.OpenForAppending(path), nullptr);
    EXPECT_FALSE(
        OpenLikeAnotherProgram(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE).Valid());
    held->Close();
  }
  // Held by another program that writes it: the run writes to "(2)" and leaves that file alone.
  const std::string folder = temp / "搜索结果";
  CreateDirectoryW(WideText::ForFileCall(folder).c_str(), nullptr);
  const std::string first = folder + "\\2024-05-01 14-03-27.csv";
  UniqueHandle other = OpenLikeAnotherProgram(first, GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
  ASSERT_TRUE(other.Valid());
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(other.Get(), "theirs\r\n", 8, &put, nullptr));
  const std::string input = temp / "in.csv";
  TempFolder::WriteFile(input, "a,1\r\nb,2\r\n");
  FixedClockPlatform fixed;
  RecordingHost host(u"b", {input});
  const CodePage legacy = WindowsCodePage::Open("936");
  SearchRun run(host, fixed, temp.Path() + "\\");
  run.Execute(host.Request(legacy));
  const std::string second = folder + "\\2024-05-01 14-03-27 (2).csv";
  EXPECT_EQ(run.ResultPath(), second);
  EXPECT_EQ(host.log.back(), "结果文件：" + second);
  EXPECT_EQ(TempFolder::ReadFile(second), "b,2\r\n");
  other.Close();
  EXPECT_EQ(TempFolder::ReadFile(first), "theirs\r\n");
}

// Two windows, each with its own platform, run one after the other in the same second. A window's
// runs keep appending to the file it left; a run never appends to a file another program wrote,
// nor to its own once another program has written to it since: it takes the next name.
TEST(WindowsPlatformTest, ARunAppendsOnlyToAResultFileItsOwnWindowLeft) {
  TempFolder temp;
  const std::string input = temp / "in.csv";
  TempFolder::WriteFile(input, "alpha 1\r\nbravo 2\r\n");
  const CodePage legacy = WindowsCodePage::Open("936");
  FixedClockPlatform windowA;
  FixedClockPlatform windowB;
  FixedClockPlatform thirdProgram;
  const std::string stamp = temp / "搜索结果\\2024-05-01 14-03-27";
  const auto search = [&](Platform& platform, const std::u16string& keyword) {
    RecordingHost host(keyword, {input});
    SearchRun run(host, platform, temp.Path() + "\\");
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
         UniqueHandle other = OpenLikeAnotherProgram(stamp + " (2).csv", FILE_APPEND_DATA,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE);
         DWORD put = 0;
         EXPECT_TRUE(WriteFile(other.Get(), "theirs\r\n", 8, &put, nullptr));
         other.Close();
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

TEST(WindowsPlatformTest, CutBackTakesBackBufferedAndWrittenBytes) {
  const std::string big(100000, 'x');  // larger than the buffer: written through at once
  struct Case {
    const char* name;
    std::string before;  // already in the file
    std::vector<std::string> writes;
    std::int64_t cutTo;  // counted from the start of what was written here
    std::string after;   // written after the cut
  };
  const std::vector<Case> cases = {
      {"inside the buffer", "", {"keep\r\n", "part"}, 6, "next\r\n"},
      {"into bytes already written", "", {"keep\r\n", big}, 6, "next\r\n"},
      {"back to where the run began", "old\r\n", {big, "more"}, 0, ""},
      {"to the current end", "old\r\n", {"line\r\n"}, 6, "next\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const std::string path = temp / "cut.csv";
    WindowsPlatform platform;
    if (!c.before.empty()) AppendWithPlatform(platform, path, c.before);
    const std::unique_ptr<OutputFile> out = platform.OpenForAppending(path);
    ASSERT_NE(out, nullptr);
    const std::int64_t start = static_cast<std::int64_t>(c.before.size());
    EXPECT_EQ(out->Size(), start);
    std::string written;
    for (const std::string& bytes : c.writes) {
      out->Write(bytes);
      written += bytes;
    }
    EXPECT_EQ(out->Size(), start + static_cast<std::int64_t>(written.size()));
    out->CutBack(start + c.cutTo);
    EXPECT_EQ(out->Size(), start + c.cutTo);
    out->Write(c.after);
    out->Close();
    EXPECT_EQ(TempFolder::ReadFile(path), c.before + written.substr(0, c.cutTo) + c.after);
  }
}

TEST(WindowsPlatformTest, RemoveIfEmptyDeletesOnlyAnEmptyFileStillNamedByItsPath) {
  struct Case {
    const char* name;
    std::string before;
    std::string write;
    bool replaceName;  // another program renames the held file away and creates a new one
    bool removed;
  };
  const std::vector<Case> cases = {
      {"empty", "", "", false, true},
      {"buffered bytes", "", "x", false, false},
      {"lines of an earlier run", "old\r\n", "", false, false},
      {"the name now another file's", "", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const std::string path = temp / "2024-05-01 14-03-27.csv";
    WindowsPlatform platform;
    if (!c.before.empty()) AppendWithPlatform(platform, path, c.before);
    const std::unique_ptr<OutputFile> out = platform.OpenForAppending(path);
    ASSERT_NE(out, nullptr);
    out->Write(c.write);
    if (c.replaceName) {
      ASSERT_TRUE(MoveFileExW(WideText::ForFileCall(path).c_str(),
                              WideText::ForFileCall(temp / "moved.csv").c_str(), 0))
          << GetLastError();
      TempFolder::WriteFile(path, "");
    }
    EXPECT_EQ(out->RemoveIfEmpty(), c.removed);
    out->Close();
    EXPECT_EQ(platform.FileExists(path), !c.removed);
    if (c.replaceName) {
      EXPECT_TRUE(platform.FileExists(temp / "moved.csv"));
    }
  }
}

TEST(WindowsPlatformTest, ASymbolicLinkAtTheResultNameIsRefusedByName) {
  TempFolder temp;
  const std::string target = temp / "elsewhere.csv";
  TempFolder::WriteFile(target, "theirs\r\n");
  const std::string link = temp / "2024-05-01 14-03-27.csv";
  if (!CreateSymbolicLinkW(WideText::ForFileCall(link).c_str(),
                           WideText::ForFileCall(target).c_str(), 0)) {
    GTEST_SKIP() << "this system cannot make a symbolic link: " << GetLastError();
  }
  const DWORD attributes = GetFileAttributesW(WideText::ForFileCall(link).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "the link made is not a reparse point here (attributes " << attributes << ")";
  }
  WindowsPlatform platform;
  try {
    platform.OpenForAppending(link);
    ADD_FAILURE() << "a result file was opened through a symbolic link";
  } catch (const IoError& e) {
    EXPECT_EQ(std::string(e.what()),
              link + ": Is a symbolic link; result files are never written through one");
  }
  EXPECT_EQ(TempFolder::ReadFile(target), "theirs\r\n");
}

TEST(WindowsPlatformTest, ResultsGoBesideTheProgramOrToTheDocumentsFolder) {
  TempFolder temp;
  TempFolder::WriteFile(temp / "file.txt", "x");
  WindowsPlatform platform;
  struct Case {
    std::string folder;
    bool writable;
  };
  const std::vector<Case> cases = {
      {temp.Path(), true},
      {temp / "搜索结果", true},  // not there yet: its parent decides
      {temp / "a\\b\\c", true},
      {"Q:\\no drive\\搜索结果", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(platform.FolderWritable(c.folder), c.writable);
  }
  // The test leaves nothing behind in the folder it tried.
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(WideText::ForFileCall(temp / "*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);

  const std::string documents = platform.DocumentsFolder();
  ASSERT_GE(documents.size(), 3u);
  EXPECT_EQ(documents.substr(1, 2), ":\\") << documents;
  EXPECT_EQ(documents.back(), '\\') << documents;
}

TEST(WindowsPlatformTest, FailuresCarryTheWindowsCodeAndTextAndNameThePath) {
  TempFolder temp;
  TempFolder::WriteFile(temp / "file.txt", "x");
  WindowsPlatform platform;
  struct Case {
    const char* name;
    std::function<void()> action;
    std::string path;
    int code;
  };
  const std::vector<Case> cases = {
      {"missing input", [&] { platform.OpenForReading(temp / "缺少.csv"); }, temp / "缺少.csv",
       ERROR_FILE_NOT_FOUND},
      {"folder as input", [&] { platform.OpenForReading(temp.Path()); }, temp.Path(),
       ERROR_ACCESS_DENIED},
      {"result in a missing folder", [&] { platform.OpenForAppending(temp / "无\\a.csv"); },
       temp / "无\\a.csv", ERROR_PATH_NOT_FOUND},
      {"folder below a file", [&] { platform.CreateDirectories(temp / "file.txt\\sub"); },
       temp / "file.txt\\sub", ERROR_ALREADY_EXISTS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.action();
      ADD_FAILURE() << "no failure";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), c.code);
      const std::string text = WindowsError::Text(c.code);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(std::string(e.what()), c.path + ": " + text);
    }
  }
}

TEST(WindowsPlatformTest, SystemTextHasNoLineEndAndUnknownCodesGetTheGenericText) {
  WindowsError::UseSystemText();
  const std::string text = WindowsError::Text(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '\r');
  EXPECT_EQ(std::string(IoError::ForPath(0x2FFFFFFF, "C:\\a.csv").what()),
            "C:\\a.csv: I/O error 805306367");
  EXPECT_EQ(std::string(IoError::ForPath(kReadBeyondEndOfFile, "C:\\a.csv").what()),
            "C:\\a.csv: Read beyond end of file");
}

// A whole run on real files: the result folder beside the "program", the result's bytes, the
// log naming files by their name part, and a file that shrinks while it is scanned.
TEST(WindowsPlatformTest, SearchRunOnRealFiles) {
  TempFolder temp;
  const std::string appPath = temp.Path() + "\\";
  const std::string gbk = temp / kChineseName;
  // 1,张三,北京 / 2,李四,上海 in GBK
  TempFolder::WriteFile(
      gbk, "1,\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n2,\xC0\xEE\xCB\xC4,\xC9\xCF\xBA\xA3\r\n");
  const std::string shrinking = temp / "shrinking.csv";
  std::string big;
  while (big.size() < 100 * 1024) big += "line " + std::to_string(big.size()) + " 张三\r\n";
  TempFolder::WriteFile(shrinking, big);

  WindowsPlatform platform;
  const CodePage legacy = WindowsCodePage::Open("936");
  {
    RecordingHost host(u" 张三 ", {gbk, temp / "gone.csv"});
    SearchRun run(host, platform, appPath);
    run.Execute(host.Request(legacy));
    EXPECT_EQ(run.RunTotal(), 1);
    const std::string result = run.ResultPath();
    EXPECT_TRUE(result.starts_with(appPath + "搜索结果\\")) << result;
    EXPECT_EQ(TempFolder::ReadFile(result), "1,\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n");
    EXPECT_EQ(host.log, (std::vector<std::string>{"正在搜索 " + kChineseName, "搜索到 1 个结果。",
                                                  "搜索结束！", "共搜索到 1 个结果。",
                                                  "结果文件：" + result}));
  }
  {
    RecordingHost host(u"张三", {shrinking});
    bool cut = false;
    host.stopWhen = [&](const RecordingHost& h) {
      // The file's size is taken right after it is logged; the scan's first event point
      // comes before its first read.
      if (!cut && !h.log.empty()) {
        UniqueHandle other =
            OpenLikeAnotherProgram(shrinking, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        LARGE_INTEGER at;
        at.QuadPart = 100;
        SetFilePointerEx(other.Get(), at, nullptr, FILE_BEGIN);
        cut = SetEndOfFile(other.Get()) != 0;
      }
      return false;
    };
    SearchRun run(host, platform, appPath);
    try {
      run.Execute(host.Request(legacy));
      ADD_FAILURE() << "a file that shrank during the scan went unnoticed; cut " << cut
                    << ", last scanned " << host.lastScanned << ", total " << run.RunTotal();
    } catch (const IoError& e) {
      EXPECT_TRUE(cut);
      EXPECT_EQ(e.code(), kReadBeyondEndOfFile);
      EXPECT_EQ(std::string(e.what()), shrinking + ": Read beyond end of file");
    }
    EXPECT_EQ(host.cleanUps, 1);
  }
}

TEST(WindowsPlatformTest, ExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  WindowsPlatform platform;
  EXPECT_TRUE(platform.FileExists(folder + "platform_tests_windows.exe")) << folder;
}

TEST(WindowsPlatformTest, CodePagesByNumberOrName) {
  struct Case {
    const char* name;
    std::optional<unsigned> number;
  };
  const std::vector<Case> cases = {
      {"936", 936},
      {"CP936", 936},
      {"cp936", 936},
      {"GBK", 936},
      {"gb2312", 936},
      {"BIG5", 950},
      {"Big-5", 950},
      {"CP1252", 1252},
      {"windows-1252", 1252},
      {"Shift_JIS", 932},
      {"ISO-8859-1", 28591},
      {"EUC-KR", 949},
      {"", std::nullopt},
      {"NO-SUCH", std::nullopt},
      {"99999", std::nullopt},
      {"CP", std::nullopt},
      {"936x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsCodePage::Number(c.name), c.number) << c.name;
  }
  // Longer characters cannot be tables: refused, never decoded wrongly.
  for (const char* name : {"UTF-8", "65001", "54936", "NO-SUCH"}) {
    EXPECT_THROW(WindowsCodePage::Open(name), std::invalid_argument) << name;
  }
  // EBCDIC keeps neither CR, LF nor the letters at their ASCII bytes: refused by name, as iconv's
  // code pages are.
  for (const char* name : {"IBM037", "037", "500", "875", "1026", "CP1026"}) {
    try {
      WindowsCodePage::Open(name);
      ADD_FAILURE() << name << " was taken";
    } catch (const UnsuitableCodePage& e) {
      EXPECT_EQ(e.Name(), name);
    }
  }
}

TEST(WindowsPlatformTest, TheSystemCodePageIsTheAnsiCodePageUnlessOverridden) {
  SetEnvironmentVariableW(L"LUMVEX_ENCODING", nullptr);
  EXPECT_EQ(WindowsCodePage::SystemName(), "CP" + std::to_string(GetACP()));
  // The tests run as on a Chinese Windows.
  EXPECT_EQ(GetACP(), 936u);
  SetEnvironmentVariableW(L"LUMVEX_ENCODING", L"BIG5");
  EXPECT_EQ(WindowsCodePage::SystemName(), "BIG5");
  SetEnvironmentVariableW(L"LUMVEX_ENCODING", nullptr);
}

// The multi-byte code pages records come in (20932 is Windows' EUC-JP), and one of one byte.
constexpr unsigned kTabledPages[] = {936u, 950u, 932u, 949u, 20932u, 1252u};

// The tables decode every one- and two-byte sequence exactly as Windows does.
TEST(WindowsPlatformTest, TablesAgreeWithMultiByteToWideCharOnEverySequence) {
  for (const unsigned number : kTabledPages) {
    SCOPED_TRACE(number);
    const CodePage page = WindowsCodePage::Open(std::to_string(number));
    int checked = 0;
    for (int lead = 0; lead < 256; ++lead) {
      const bool isLead = IsDBCSLeadByteEx(number, static_cast<BYTE>(lead));
      for (int trail = 0; trail < (isLead ? 256 : 1); ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const int size = isLead ? 2 : 1;
        wchar_t out[4];
        const int units = MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, bytes, size, out, 4);
        const std::u16string decoded = page.Decode(std::string_view(bytes, size));
        if (units == 1) {
          ASSERT_EQ(decoded, std::u16string(1, static_cast<char16_t>(out[0])))
              << lead << " " << trail;
        } else {
          ASSERT_EQ(decoded.front(), u'\uFFFD') << lead << " " << trail;
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 255);
  }
  // GBK's 张三 decodes as the system decodes it.
  EXPECT_EQ(WindowsCodePage::Open("GBK").Decode("\xD5\xC5\xC8\xFD"), u"张三");
}

// Every character of the Basic Multilingual Plane is written as bytes that read back as it, and
// as '?' only where Windows has no such bytes either (without its best-fit look-alikes).
TEST(WindowsPlatformTest, EveryCharacterIsWrittenAsWideCharToMultiByteWritesIt) {
  for (const unsigned number : kTabledPages) {
    SCOPED_TRACE(number);
    const CodePage page = WindowsCodePage::Open(std::to_string(number));
    LegacyEncoder encoder(page);
    int wrong = 0;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      const wchar_t unit = static_cast<wchar_t>(cp);
      char theirs[8];
      BOOL defaulted = FALSE;
      const int size = WideCharToMultiByte(number, WC_NO_BEST_FIT_CHARS, &unit, 1, theirs,
                                           sizeof theirs, nullptr, &defaulted);
      const std::u16string units(1, static_cast<char16_t>(cp));
      const bool holds =
          size > 0 && !defaulted && page.Decode(std::string_view(theirs, size)) == units;
      char utf8[4];
      std::string out;
      std::size_t replaced = 0;
      encoder.EncodeSome(std::string_view(utf8, Utf8::EncodeOne(cp, utf8) - utf8), true, out,
                         replaced);
      const bool right = replaced == 1 ? out == "?" && !holds : page.Decode(out) == units;
      if (!right && ++wrong <= 5) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp) << " written as "
                      << testing::PrintToString(out);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Notepad of the system folder, as the window's platform starts it.
std::wstring SystemNotepad() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length) + L"\\notepad.exe";
}

TEST(WindowsPlatformTest, NotepadGetsThePathAsOneQuotedArgument) {
  const std::string path = "C:\\Lumvex\\搜索结果\\2024-05-01 14-03-27.csv";
  std::vector<std::wstring> started;
  WindowsPlatform recorded(NotepadLauncher(SystemNotepad(), [&](const std::wstring& line) {
    started.push_back(line);
    return true;
  }));
  recorded.OpenInTextEditor(path);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], SystemNotepad() + L" \"C:\\Lumvex\\搜索结果\\2024-05-01 14-03-27.csv\"");

  // A real process started the same way receives exactly the path as its one argument.
  TempFolder temp;
  const std::string record = temp / "arguments.txt";
  SetEnvironmentVariableW(L"LUMVEX_RECORD_TO", WideText::FromUtf8(record).c_str());
  const NotepadLauncher real(WideText::FromUtf8(ExecutableFolder() + "argument_recorder.exe"));
  const std::string spaced = temp / "结果 目录\\2024-05-01 14-03-27.csv";
  ASSERT_TRUE(real.Open(spaced));
  // The launcher does not wait; the recorder is given time to write (the file may exist, or be
  // open, before its line is in it).
  std::string written;
  for (int i = 0; i < 300 && !written.ends_with('\n'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    try {
      written = TempFolder::ReadFile(record);
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(written, spaced + "\n");
}

// Windows looks for a program started by its bare name first beside the program that starts it,
// then in the current folder. A notepad.exe planted in either (here the tests' own recorder) never
// runs: the result opens in the system folder's Notepad. (Without a display it ends at once.)
TEST(WindowsPlatformTest, APlantedNotepadIsNeverStarted) {
  TempFolder temp;
  const std::string record = temp / "planted notepad ran.txt";
  SetEnvironmentVariableW(L"LUMVEX_RECORD_TO", WideText::FromUtf8(record).c_str());
  const std::wstring recorder = WideText::ForFileCall(ExecutableFolder() + "argument_recorder.exe");
  const std::string current = temp / "opened from here";
  ASSERT_TRUE(CreateDirectoryW(WideText::ForFileCall(current).c_str(), nullptr));
  wchar_t previous[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(WideText::FromUtf8(current).c_str()));
  const NotepadLauncher launcher;  // as the window's platform has it
  for (const std::string& folder : {ExecutableFolder(), current + "\\"}) {
    SCOPED_TRACE("planted in " + folder);
    const std::wstring planted = WideText::ForFileCall(folder + "notepad.exe");
    ASSERT_TRUE(CopyFileW(recorder.c_str(), planted.c_str(), FALSE)) << GetLastError();
    const UniqueHandle process =
        NotepadLauncher::Start(launcher.CommandLineFor(temp / "2024-05-01 14-03-27.csv"));
    EXPECT_TRUE(process.Valid());
    std::wstring image(1024, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (process.Valid() && QueryFullProcessImageNameW(process.Get(), 0, image.data(), &length)) {
      image.resize(length);
      EXPECT_EQ(CompareStringOrdinal(image.c_str(), -1, SystemNotepad().c_str(), -1, TRUE),
                CSTR_EQUAL)
          << WideText::ToUtf8(image);
    } else {
      ADD_FAILURE() << "the started program is not known: " << GetLastError();
    }
    // The recorder writes its record and ends at once; Notepad on a display is ended here.
    if (process.Valid() && WaitForSingleObject(process.Get(), 5000) == WAIT_TIMEOUT) {
      TerminateProcess(process.Get(), 0);
      WaitForSingleObject(process.Get(), INFINITE);
    }
    EXPECT_TRUE(DeleteFileW(planted.c_str())) << GetLastError();
    EXPECT_EQ(GetFileAttributesW(WideText::ForFileCall(record).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the planted notepad.exe ran";
    DeleteFileW(WideText::ForFileCall(record).c_str());
  }
  SetCurrentDirectoryW(previous);
}

}  // namespace
}  // namespace lumvex
