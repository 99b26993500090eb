#include "cli/posix/PosixToolEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/CommandLine.h"
#include "platform/posix/AppendingFile.h"
#include "platform/posix/SpooledInput.h"
#include "platform/posix/SystemCodePage.h"

namespace lumvex {

namespace {

// A large buffer: a run with millions of matches costs a few hundred write(2) calls.
constexpr std::size_t kStdoutBufferSize = 1 << 20;

}  // namespace

ToolEnvironment::WholeInput PosixToolEnvironment::StandardInput(const std::string& name) {
  return WholeInput::From(SpooledInput::FromDescriptor(STDIN_FILENO, name));
}

ToolEnvironment::WholeInput PosixToolEnvironment::ReadToEnd(const std::string& path) {
  return WholeInput::From(SpooledInput::FromPath(path));
}

// Standard input whatever it is (read from where it stands to its end, it is used up), a FIFO or a
// socket by path; known by device and inode, so "-" and /dev/stdin on one pipe are one stream.
std::optional<std::string> PosixToolEnvironment::StreamIdentity(const std::string& file) {
  struct stat info {};
  if (file == CommandLine::kStandardInput) {
    if (::fstat(STDIN_FILENO, &info) != 0) return file;
  } else if (::stat(file.c_str(), &info) != 0 ||
             !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    return std::nullopt;
  }
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::unique_ptr<OutputFile> PosixToolEnvironment::StandardOutput() {
  return std::make_unique<AppendingFile>(STDOUT_FILENO, "standard output", kStdoutBufferSize);
}

bool PosixToolEnvironment::IsBrokenPipe(int code) const { return code == EPIPE; }

std::string PosixToolEnvironment::DefaultCodePageName() { return SystemCodePageName(); }

CodePage PosixToolEnvironment::OpenCodePage(const std::string& name) {
  return CodePage::Open(name);
}

std::string PosixToolEnvironment::EncodingHelp() {
  return R"(the legacy code page, an iconv name such as GBK, BIG5, CP932 or CP1252.
                   Without it: the environment variable LUMVEX_ENCODING, else the locale's own
                   character set when it is neither UTF-8 nor ASCII, else the Windows code page
                   of the locale's language (zh_CN: GBK, zh_TW: BIG5, ...; CP1252 for the rest).
                   Here and now that is )" +
         SystemCodePageName() + ".";
}

}  // namespace lumvex
