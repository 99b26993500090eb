#include "platform/posix/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace lumvex {

namespace {

constexpr std::size_t kOutputLimit = 4096;

// A pipe whose ends close themselves.
class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool Valid() const { return fds_[0] >= 0; }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { CloseEnd(0); }
  void CloseWrite() { CloseEnd(1); }

 private:
  void CloseEnd(int end) {
    if (fds_[end] >= 0) ::close(fds_[end]);
    fds_[end] = -1;
  }
  int fds_[2];
};

std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Reads until end of file (true), or until the limit, the deadline or a failure (false).
bool ReadToEnd(int fd, std::string& output, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char chunk[512];
  while (output.size() < kOutputLimit) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return true;
    if (got < 0) return false;
    output.append(chunk, static_cast<std::size_t>(got));
  }
  return false;
}

// Async-signal-safe: writes `error` (when not 0) for the parent to read.
void ReportFailure(int fd, int error) {
  if (error == 0) return;
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &error, sizeof error);
}

// In the grandchild, between fork and exec: only async-signal-safe calls are allowed here,
// since the parent may run other threads whose locks were copied in a held state.
[[noreturn]] void ExecDetached(const char* program, char* const* argv, int errorFd) {
  ::setsid();
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull > 0) {
    ::dup2(devNull, 0);
    ::close(devNull);
  }
  ::execve(program, argv, environ);
  ReportFailure(errorFd, errno);
  ::_exit(127);
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (::access(name.c_str(), X_OK) == 0) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    std::string candidate;
    candidate.reserve(dir.size() + name.size() + 2);
    // An empty PATH entry means the current folder.
    candidate.append(dir.empty() ? std::string_view(".") : dir).append("/").append(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

std::string OutputOf(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  const std::optional<std::string> program = argv.empty() ? std::nullopt : FindProgram(argv[0]);
  Pipe pipe;
  if (!program || !pipe.Valid()) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, pipe.Write(), 1);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const std::vector<char*> args = ArgvOf(argv);
  const int spawned =
      ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  pipe.CloseWrite();
  if (spawned != 0) return {};
  std::string output;
  // Until it is reaped the child keeps its pid, so the kill cannot hit another process.
  if (!ReadToEnd(pipe.Read(), output, timeout)) ::kill(pid, SIGKILL);
  WaitFor(pid);
  return output;
}

bool StartDetached(const std::vector<std::string>& argv) {
  const std::optional<std::string> program = argv.empty() ? std::nullopt : FindProgram(argv[0]);
  // Carries the errno of a failed fork or exec below; a successful exec closes it empty.
  Pipe failure;
  if (!program || !failure.Valid()) return false;
  const std::vector<char*> args = ArgvOf(argv);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ExecDetached(program->c_str(), args.data(), failure.Write());
    ReportFailure(failure.Write(), grandchild < 0 ? errno : 0);
    ::_exit(0);
  }
  failure.CloseWrite();
  // Its status says nothing the pipe does not (and waitpid fails where SIGCHLD is ignored).
  WaitFor(child);
  int error = 0;
  ssize_t got;
  while ((got = ::read(failure.Read(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return got == 0;
}

}  // namespace lumvex
