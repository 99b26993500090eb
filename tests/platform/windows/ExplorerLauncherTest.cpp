// Explorer showing a result file: its command line, and a real process started the same way.

#include "platform/windows/ExplorerLauncher.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/ExecutableFolder.h"
#include "platform/windows/WideText.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

// The first half replaces the process start with a lambda that notes the program and its command
// line. The second half leaves the lambda out, so a helper program really starts and writes down
// the arguments it received.
TEST(ExplorerLauncherTest, StartsExplorerFromTheWindowsFolderWithTheFileSelected) {
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(ExplorerLauncher::SystemExplorer(), std::wstring(windows, length) + L"\\explorer.exe")
      << "never the bare name, which the program's and the current folder could answer";

  std::vector<std::wstring> started;
  const ExplorerLauncher recorded(L"C:\\windows\\explorer.exe",
                                  [&](const std::wstring& program, const std::wstring& line) {
                                    started.push_back(program + L"|" + line);
                                    return true;
                                  });
  // Forward slashes go in and backslashes must come out. The quotes enclose only the path, after
  // "/select,".
  EXPECT_TRUE(recorded.Show("C:/Lumvex/搜索结果/2024-05-01 14-03-27.csv"));
  EXPECT_EQ(started, std::vector<std::wstring>{
                         L"C:\\windows\\explorer.exe|\"C:\\windows\\explorer.exe\" "
                         L"/select,\"C:\\Lumvex\\搜索结果\\2024-05-01 14-03-27.csv\""});

  // A real process started the same way receives "/select," and the whole path as one argument.
  TempFolder temp;
  const std::string record = temp / "arguments.txt";
  // Set before Show, because the child takes its copy of the environment when it starts.
  SetEnvironmentVariableW(L"LUMVEX_RECORD_TO", WideText::FromUtf8(record).c_str());
  const ExplorerLauncher real(WideText::FromUtf8(ExecutableFolder() + "argument_recorder.exe"));
  // The space in the folder name would split the argument in two if the quoting were lost. Nothing
  // creates this file; the helper only records its name.
  const std::string spaced = temp / "结果 目录\\2024-05-01 14-03-27.csv";
  ASSERT_TRUE(real.Show(spaced));
  std::string written;
  // Show returns before the helper has written, so this polls up to 300 times, 50 ms apart, about
  // 15 seconds. ReadFile may throw until the record exists, and the closing line end shows that it
  // is complete.
  for (int i = 0; i < 300 && !written.ends_with('\n'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    try {
      written = TempFolder::ReadFile(record);
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(written, "/select," + spaced + "\n");
}

}  // namespace
}  // namespace lumvex
