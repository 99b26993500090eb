// lumvex-search on Linux: the command-line front end. It searches files for a keyword with the
// same scanner and line rules as the window and writes what the window's result file would
// receive.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>

#include "cli/SearchTool.h"
#include "cli/posix/PosixToolEnvironment.h"

namespace {

// A standard descriptor the caller closed (`<&-`) would otherwise go to the first file opened, a
// spool reading itself as standard input or lines written into an input. It is held by /dev/null
// open the wrong way round, so that reading standard input or writing standard output fails with
// EBADF as a closed one does.
void HoldClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  // The locale decides the default legacy code page.
  std::setlocale(LC_ALL, "");
  // A closed pipe then shows up as EPIPE from write(2), which ends the search quietly.
  std::signal(SIGPIPE, SIG_IGN);
  lumvex::PosixToolEnvironment environment;
  return lumvex::RunSearchTool(argc, argv, environment);
}
