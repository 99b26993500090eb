// lumvex-search on Linux: the command-line front end. It searches files for a keyword with the
// same scanner and line rules as the window and writes what the window's result file would
// receive.

#include <clocale>
#include <csignal>

#include "cli/SearchTool.h"
#include "cli/posix/PosixToolEnvironment.h"

int main(int argc, char** argv) {
  // The locale decides the default legacy code page.
  std::setlocale(LC_ALL, "");
  // A closed pipe then shows up as EPIPE from write(2), which ends the search quietly.
  std::signal(SIGPIPE, SIG_IGN);
  lumvex::PosixToolEnvironment environment;
  return lumvex::RunSearchTool(argc, argv, environment);
}
