#include "cli/posix/PosixToolEnvironment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "cli/CommandLine.h"
#include "engine/scan/IoError.h"
#include "platform/posix/AppendingFile.h"
#include "platform/posix/SpooledInput.h"
#include "platform/posix/SystemCodePage.h"

namespace lumvex {

namespace {

// A large buffer: a run with millions of matches costs a few hundred write(2) calls.
constexpr std::size_t kStdoutBufferSize = 1 << 20;

}  // namespace

// The language of messages as the locale's variables choose it: LC_ALL, else LC_MESSAGES, else
// LANG, the first that is set (zh_CN.UTF-8, zh_TW, zh ...).
Language PosixToolEnvironment::UserLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).starts_with("zh") ? Language::kChinese : Language::kEnglish;
  }
  return Language::kEnglish;
}

// The shell has expanded the wildcards already; a name holding * or ? is a name.
WildcardPath::Expansion PosixToolEnvironment::Matches(const std::string& argument) {
  return {{argument}, {}};
}

ToolEnvironment::WholeInput PosixToolEnvironment::StandardInput(const std::string& name,
                                                                std::int64_t most) {
  return WholeInput::From(SpooledInput::FromDescriptor(STDIN_FILENO, name, most));
}

ToolEnvironment::WholeInput PosixToolEnvironment::ReadToEnd(const std::string& path,
                                                            std::int64_t most) {
  return WholeInput::From(SpooledInput::FromPath(path, most));
}

// Standard input whatever it is (read from where it stands to its end, it is used up), a FIFO or a
// socket by path; known by device and inode, so "-" and /dev/stdin on one pipe are one stream.
ToolEnvironment::Entry PosixToolEnvironment::LookAt(const std::string& file) {
  struct stat info {};
  Entry entry;
  const bool input = file == CommandLine::kStandardInput;
  if (input ? ::fstat(STDIN_FILENO, &info) != 0 : ::stat(file.c_str(), &info) != 0) {
    if (input) entry.stream = file;
    entry.identified = !input;
    return entry;
  }
  entry.identified = true;
  if (S_ISREG(info.st_mode)) {
    entry.identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                  static_cast<std::uint64_t>(info.st_ino)};
    if (!input) entry.size = static_cast<std::int64_t>(info.st_size);
  }
  if (!input && S_ISDIR(info.st_mode)) {
    entry.folder = true;
    return entry;
  }
  // Standard input is read once, whatever it is; a named file only when it is a FIFO or socket.
  if (!input && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) return entry;
  entry.stream = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  return entry;
}

// The results of a parallel search are written behind, so its workers go on searching while
// the system copies them.
std::unique_ptr<OutputFile> PosixToolEnvironment::StandardOutput() {
  auto out = std::make_unique<AppendingFile>(
      STDOUT_FILENO, std::string(Localized("standard output", "标准输出")), kStdoutBufferSize);
  out->WriteBehind();
  return out;
}

std::unique_ptr<OutputFile> PosixToolEnvironment::OpenEmptied(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) throw IoError::ForPath(errno, path);
  auto out = std::make_unique<AppendingFile>(fd, path, kStdoutBufferSize);
  out->WriteBehind();
  return out;
}

bool PosixToolEnvironment::IsBrokenPipe(int code) const { return code == EPIPE; }

std::string PosixToolEnvironment::DefaultCodePageName() { return SystemCodePageName(); }

CodePage PosixToolEnvironment::OpenCodePage(const std::string& name) {
  return CodePage::Open(name);
}

std::string PosixToolEnvironment::EncodingHelp() {
  if (ProgramLanguage() == Language::kChinese) {
    return R"(旧代码页，iconv 的名称，例如 GBK、BIG5、CP932 或 CP1252。
                   不给时：用环境变量 LUMVEX_ENCODING，否则用区域设置本身的
                   字符集（不是 UTF-8 也不是 ASCII 时），否则用区域设置的语言
                   对应的 Windows 代码页（zh_CN：GBK，zh_TW：BIG5……，其他
                   语言为 CP1252）。此时此地为 )" +
           SystemCodePageName() + "。";
  }
  return R"(the legacy code page, an iconv name such as GBK, BIG5, CP932 or CP1252.
                   Without it: the environment variable LUMVEX_ENCODING, else the locale's own
                   character set when it is neither UTF-8 nor ASCII, else the Windows code page
                   of the locale's language (zh_CN: GBK, zh_TW: BIG5, ...; CP1252 for the rest).
                   Here and now that is )" +
         SystemCodePageName() + ".";
}

}  // namespace lumvex
