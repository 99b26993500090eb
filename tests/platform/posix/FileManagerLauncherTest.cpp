#include "platform/posix/FileManagerLauncher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/StandIns.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

// A stand-in program: saves its arguments NUL-separated to "<its name>.args", prints `answer`
// and exits with `status`.
std::string Recorder(const TempFolder& folder, const std::string& name, const std::string& answer,
                     int status = 0) {
  const std::string path = folder / name;
  std::string rest = "printf '";
  rest.append(answer).append("'\nexit ").append(std::to_string(status)).append("\n");
  TempFolder::WriteFile(path, test::RecorderScript(path + ".args", rest));
  ::chmod(path.c_str(), 0755);
  return path;
}

// The arguments a recorder received, waiting a few seconds for one started in the background.
std::vector<std::string> ArgumentsOf(const TempFolder& folder, const std::string& name) {
  return test::RecordedArguments(folder / name + ".args");
}

struct ShowCase {
  const char* name;
  const char* showItems;  // "answers", "refuses" (no file manager on the bus) or "missing"
  bool fallback;
};

// The file manager is asked over D-Bus to show the file, its URI keeping every byte of the name
// (a GBK name too) and no quote that would end the GVariant string; without an answer the folder
// is opened instead.
TEST(FileManagerLauncherTest, AsksTheFileManagerToShowTheFileElseOpensItsFolder) {
  const std::vector<ShowCase> cases = {
      {"the file manager answers", "answers", false},
      {"no file manager on the bus", "refuses", true},
      {"no gdbus", "missing", true},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string name = "2012-08-21 14-03-27 'q' \xD6\xD0.csv";
    const std::string path = folder / name;
    FileManagerLauncher::Commands commands;
    const std::string showItems = c.showItems;
    if (showItems == "answers") commands.showItems = {Recorder(folder, "show", "()\\n"), "--x"};
    if (showItems == "refuses") commands.showItems = {Recorder(folder, "show", "", 1), "--x"};
    if (showItems == "missing") commands.showItems = {folder / "no-gdbus"};
    commands.fallback = {Recorder(folder, "open", "")};

    EXPECT_TRUE(FileManagerLauncher(commands).Show(path));

    if (showItems != "missing") {
      EXPECT_EQ(ArgumentsOf(folder, "show"),
                (std::vector<std::string>{
                    "--x",
                    "['file://" + folder.Path() + "/2012-08-21%2014-03-27%20%27q%27%20%D6%D0.csv']",
                    "''"}));
    }
    if (c.fallback) {
      EXPECT_EQ(ArgumentsOf(folder, "open"), std::vector<std::string>{folder.Path()});
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      struct stat info {};
      EXPECT_NE(::stat((folder / "open.args").c_str(), &info), 0) << "the folder opened too";
    }
  }
}

}  // namespace
}  // namespace lumvex
