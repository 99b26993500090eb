#include "cli/windows/WindowsToolEnvironment.h"

#include <windows.h>

#include "cli/CommandLine.h"
#include "cli/WildcardPath.h"
#include "cli/windows/WindowsFolderEntries.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsAppendingFile.h"
#include "platform/windows/WindowsCodePage.h"
#include "platform/windows/WindowsSpooledInput.h"

namespace lumvex {

namespace {

// A large buffer: a run with millions of matches costs a few hundred WriteFile calls.
constexpr std::size_t kStdoutBufferSize = 1 << 20;

}  // namespace

ToolEnvironment::WholeInput WindowsToolEnvironment::StandardInput(const std::string& name,
                                                                  std::int64_t most) {
  return WholeInput::From(
      WindowsSpooledInput::FromHandle(GetStdHandle(STD_INPUT_HANDLE), name, most));
}

ToolEnvironment::WholeInput WindowsToolEnvironment::ReadToEnd(const std::string& path,
                                                              std::int64_t most) {
  return WholeInput::From(WindowsSpooledInput::FromPath(path, most));
}

// Standard input is read once; a named pipe is seldom named on a command line.
ToolEnvironment::Entry WindowsToolEnvironment::LookAt(const std::string& file) {
  Entry entry;
  if (file == CommandLine::kStandardInput) {
    entry.stream = file;
  } else if (const Platform::FileEntry found = platform_.LookUp(file); found.file) {
    entry.size = found.size;
  } else {
    entry.folder = platform_.DirectoryExists(file);
  }
  return entry;
}

// The results of a parallel search are written behind, so its workers go on searching while
// the system copies them.
std::unique_ptr<OutputFile> WindowsToolEnvironment::StandardOutput() {
  auto out = std::make_unique<WindowsAppendingFile>(
      GetStdHandle(STD_OUTPUT_HANDLE), std::string(Localized("standard output", "标准输出")),
      kStdoutBufferSize);
  out->WriteBehind();
  return out;
}

std::unique_ptr<OutputFile> WindowsToolEnvironment::OpenEmptied(const std::string& path) {
  std::unique_ptr<WindowsAppendingFile> out =
      WindowsAppendingFile::Emptied(path, kStdoutBufferSize);
  out->WriteBehind();
  return out;
}

bool WindowsToolEnvironment::IsBrokenPipe(int code) const {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE;
}

std::string WindowsToolEnvironment::DefaultCodePageName() { return WindowsCodePage::SystemName(); }

CodePage WindowsToolEnvironment::OpenCodePage(const std::string& name) {
  return WindowsCodePage::Open(name);
}

std::string WindowsToolEnvironment::EncodingHelp() {
  if (ProgramLanguage() == Language::kChinese) {
    return R"(旧代码页，Windows 代码页的编号或名称，例如 936、CP936、GBK、
                   BIG5、SHIFT_JIS 或 CP1252（每个字符一或两个字节）。不给时：
                   用环境变量 LUMVEX_ENCODING，否则用系统的 ANSI 代码页。
                   此时此地为 )" +
           WindowsCodePage::SystemName() + "。";
  }
  return R"(the legacy code page, a Windows code page number or name such as 936,
                   CP936, GBK, BIG5, SHIFT_JIS or CP1252 (one or two bytes a character).
                   Without it: the environment variable LUMVEX_ENCODING, else the system's ANSI
                   code page. Here and now that is )" +
         WindowsCodePage::SystemName() + ".";
}

// The user's language for the program's interface, as Windows keeps it for each user.
Language WindowsToolEnvironment::UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::kChinese
                                                                   : Language::kEnglish;
}

// Neither the console nor the C runtime expands wildcards here. A name holding * or ? stands for
// the entries it matches (not "." and ".."), folders among them.
WildcardPath::Expansion WindowsToolEnvironment::Matches(const std::string& argument) {
  WindowsFolderEntries folders;
  return WildcardPath::Expand(argument, folders);
}

}  // namespace lumvex
