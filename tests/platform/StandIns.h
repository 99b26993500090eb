#pragma once
// Stand-ins for the platform suites: shell scripts that take the place of desktop programs and
// record the arguments they were given, and the switch to an unprivileged user whom permissions
// stop (root passes them all).

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace lumvex::test {

// A shell script that saves its arguments NUL-separated to `argsPath` (whole, through a rename,
// so a reader never sees half of them), then runs `rest`.
inline std::string RecorderScript(const std::string& argsPath, const std::string& rest) {
  std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '";
  script.append(argsPath).append(".part'\nmv '").append(argsPath).append(".part' '");
  script.append(argsPath).append("'\n").append(rest);
  return script;
}

// The arguments a recorder saved to `argsPath`, waiting a few seconds for one started in the
// background; {"(never ran)"} when it never ran.
inline std::vector<std::string> RecordedArguments(const std::string& argsPath) {
  struct stat info {};
  for (int i = 0; i < 500 && ::stat(argsPath.c_str(), &info) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (::stat(argsPath.c_str(), &info) != 0) return {"(never ran)"};
  const std::string text = TempFolder::ReadFile(argsPath);
  std::vector<std::string> args;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\0', start);
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// In a child process: becomes the user "nobody" when running as root, and ends the process with
// status 98 when it cannot.
inline void BecomeUnprivileged() {
  if (::geteuid() != 0) return;
  const uid_t nobody = 65534;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
      ::setresuid(nobody, nobody, nobody) != 0) {
    ::_exit(98);
  }
}

}  // namespace lumvex::test
