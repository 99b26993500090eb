#include "tests/cli/CliRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace lumvex::test {

namespace {

// util-linux's tool that runs a program under other user and group ids.
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// The sanitizers' settings pass through so the child obeys the same suppressions as the tests.
// An entry of `extra` takes the place of a default of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const std::string& entry : extra) {
    // The '=' stays in the prefix, so "LC_ALL=" replaces "LC_ALL=C" but leaves a longer name such
    // as "LC_ALL_X=1" alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    // This also drops earlier entries of `extra`, so the last of several with one name wins.
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(entry);
  }
  return env;
}

// The result points into the buffers of `strings`, which must outlive it unchanged; the closing
// null is how argv and envp mark their end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Owns a posix_spawn_file_actions_t for the duration of one spawn.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// An exit with 2 gives 2; a death by SIGKILL (9) gives 128 + 9 = 137.
int ExitStatus(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

// Writes `bytes` into the pipe's write end and closes it, from a thread of its own so that the
// program can read them while it runs; a program that stops reading early ends the writing.
std::thread FeedPipe(int fd, std::string bytes) {
  // The program may exit before reading everything: the write then fails instead of killing us.
  ::signal(SIGPIPE, SIG_IGN);
  return std::thread([fd, bytes = std::move(bytes)] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // A pipe may take only part of the bytes, so each round goes on from `done`.
      const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::close(fd);
  });
}

}  // namespace

std::string CliRunner::Path(const std::string& name) const { return folder_ / name; }

std::vector<std::string> CliRunner::Resolve(const std::vector<std::string>& args) const {
  std::vector<std::string> out;
  for (const std::string& a : args) out.push_back(a.starts_with("@") ? Path(a.substr(1)) : a);
  return out;
}

std::string CliRunner::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  TempFolder::WriteFile(path, bytes);
  return path;
}

std::string CliRunner::MakeFolder(const std::string& name) const {
  const std::string path = Path(name);
  // Makes one level only: the parent must exist. A folder already there is no error.
  std::filesystem::create_directory(path);
  return path;
}

CliResult CliRunner::Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         OutputTarget target, const CliInput& input) const {
  const std::string outPath = Path(outName_);
  const std::string errPath = Path(".stderr");
  FileActions actions;
  int inFds[2] = {-1, -1};
  if (input.piped) {
    if (::pipe2(inFds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    posix_spawn_file_actions_adddup2(actions.get(), inFds[0], STDIN_FILENO);
  } else if (input.file.empty()) {
    posix_spawn_file_actions_addclose(actions.get(), STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, input.file.c_str(), O_RDONLY, 0);
  }
  int pipeFds[2] = {-1, -1};
  if (target == OutputTarget::kClosedPipe) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    ::close(pipeFds[0]);  // no reader from the start, so the first write fails
    posix_spawn_file_actions_adddup2(actions.get(), pipeFds[1], STDOUT_FILENO);
  } else if (target == OutputTarget::kAppended) {
    WriteFile(outName_, kEarlierOutput);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_APPEND, 0);
  } else {
    const char* path = target == OutputTarget::kFullDevice ? "/dev/full" : outPath.c_str();
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, path,
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (target == OutputTarget::kMerged) {
    posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }

  std::vector<std::string> argStrings = {LUMVEX_SEARCH_PATH};
  // Root passes every permission; setpriv drops to "nobody" for the program alone.
  if (unprivileged_ && ::geteuid() == 0) {
    argStrings.insert(argStrings.begin(),
                      {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = Environment(env);
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<char*> envp = Pointers(envStrings);

  pid_t pid = 0;
  const int spawnError =
      posix_spawn(&pid, argv.front(), actions.get(), nullptr, argv.data(), envp.data());
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  std::thread feeder;
  if (input.piped) {
    ::close(inFds[0]);
    feeder = FeedPipe(inFds[1], *input.piped);
  }
  if (spawnError != 0) {
    if (feeder.joinable()) feeder.join();
    throw std::system_error(spawnError, std::generic_category(), "spawn");
  }
  int waitStatus = 0;
  while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (feeder.joinable()) feeder.join();
  CliResult result;
  result.exitStatus = ExitStatus(waitStatus);
  if (target == OutputTarget::kFile || target == OutputTarget::kAppended ||
      target == OutputTarget::kMerged) {
    result.out = TempFolder::ReadFile(outPath);
  }
  if (target != OutputTarget::kMerged) result.err = TempFolder::ReadFile(errPath);
  return result;
}

}  // namespace lumvex::test
