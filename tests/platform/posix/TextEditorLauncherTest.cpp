#include "platform/posix/TextEditorLauncher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/StandIns.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

using std::chrono::milliseconds;

// Stand-ins for xdg-mime, gtk-launch and xdg-open, written into a temporary folder: each
// recorder saves its arguments NUL-separated to "<its name>.args", then stays running until the
// test releases it, so a launcher that waited for its program would never return.
class FakeDesktop {
 public:
  FakeDesktop() { ::mkfifo(Release().c_str(), 0600); }
  ~FakeDesktop() {
    if (!released_ && (Ran("launch") || Ran("fallback"))) LetRecorderEnd();
  }

  std::string Script(const std::string& name, const std::string& body) const {
    const std::string path = folder / name;
    TempFolder::WriteFile(path, body);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string Recorder(const std::string& name) const {
    std::string rest = "read line < '";
    rest.append(Release()).append("'\n");
    return Script(name, test::RecorderScript(folder / name + ".args", rest));
  }
  std::string Query(const std::string& answer) const {
    return Script("query", "#!/bin/sh\nprintf '%s' '" + answer + "'\n");
  }

  // The arguments a recorder received, waiting up to a few seconds for it to run.
  std::vector<std::string> ArgumentsOf(const std::string& name) const {
    return test::RecordedArguments(folder / name + ".args");
  }
  // Lets a waiting recorder go on and end; gives up after a few seconds when none waits.
  void LetRecorderEnd() const {
    for (int i = 0; i < 300; ++i) {
      const int fd = ::open(Release().c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO: no reader yet
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(fd, "\n", 1);
        ::close(fd);
        released_ = true;
        return;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
  }
  std::string Release() const { return folder / "release"; }
  bool Ran(const std::string& name) const {
    struct stat info {};
    return ::stat((folder / name + ".args").c_str(), &info) == 0;
  }

  TempFolder folder;

 private:
  mutable bool released_ = false;
};

struct LaunchCase {
  const char* name;
  std::string queryAnswer;  // "" with hangs: the query never answers
  bool queryHangs;
  const char* launcher;  // "recorder", "missing" or "not executable"
  const char* expectedRecorder;
  bool handlerId;              // the launcher gets the desktop id before the path
  bool ignoreSigchld = false;  // as some programs do; children are then reaped by the system
};

// A result path holds a space at least; none of these characters may reach a shell.
TEST(TextEditorLauncherTest, StartsTheTextHandlerOrTheOpenerWithThePathAsOneArgument) {
  const std::vector<LaunchCase> cases = {
      {"the text/plain handler", "my-editor.desktop\n", false, "recorder", "launch", true},
      {"no handler configured", "", false, "recorder", "fallback", false},
      {"an answer that is no desktop id", "not an id", false, "recorder", "fallback", false},
      {"the launcher is missing", "my-editor.desktop", false, "missing", "fallback", false},
      {"the launcher cannot be executed", "my-editor.desktop", false, "not executable", "fallback",
       false},
      {"the query hangs", "", true, "recorder", "fallback", false},
      {"SIGCHLD ignored", "my-editor.desktop", false, "recorder", "launch", true, true},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop desktop;
    const std::string path =
        desktop.folder / "2012-08-21 14-03-27 'q' \"d\"; $(touch x) `id` &|*.csv";
    TextEditorLauncher::Commands commands;
    commands.query = {c.queryHangs ? desktop.Script("query", "#!/bin/sh\nexec sleep 30\n")
                                   : desktop.Query(c.queryAnswer)};
    // Short only where the query is meant to hang: a loaded machine may start a script slowly.
    commands.queryTimeout = c.queryHangs ? milliseconds(300) : milliseconds(5000);
    const std::string launcher = std::string(c.launcher);
    if (launcher == "recorder") commands.launch = {desktop.Recorder("launch")};
    if (launcher == "missing") commands.launch = {desktop.folder / "no-such-program"};
    if (launcher == "not executable") {
      commands.launch = {desktop.Script("launch", "no interpreter line, so execve refuses it\n")};
    }
    commands.fallback = {desktop.Recorder("fallback"), "--flag"};

    struct sigaction old {};
    struct sigaction ignore {};
    ignore.sa_handler = c.ignoreSigchld ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGCHLD, &ignore, &old);
    EXPECT_TRUE(TextEditorLauncher(commands).Open(path));
    ::sigaction(SIGCHLD, &old, nullptr);

    const std::vector<std::string> expected =
        c.handlerId ? std::vector<std::string>{"my-editor.desktop", path}
                    : std::vector<std::string>{"--flag", path};
    EXPECT_EQ(desktop.ArgumentsOf(c.expectedRecorder), expected);
    // A second program started by mistake was started before Open() returned; give it a
    // moment to leave its trace.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(desktop.Ran(c.handlerId ? "fallback" : "launch"));
    // The recorder still runs, yet it is no child of this process: nothing to wait for, and
    // no zombie once it ends.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    desktop.LetRecorderEnd();
  }
}

TEST(TextEditorLauncherTest, ReportsWhenNothingCouldBeStarted) {
  FakeDesktop desktop;
  TextEditorLauncher::Commands commands;
  commands.query = {desktop.Query("my-editor.desktop")};
  commands.launch = {desktop.folder / "no-launcher"};
  commands.fallback = {desktop.folder / "no-opener"};

  EXPECT_FALSE(TextEditorLauncher(commands).Open(desktop.folder / "result.csv"));
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace lumvex
