#include "cli/windows/WindowsToolEnvironment.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "cli/CommandLine.h"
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
  } else {
    entry.folder = platform_.DirectoryExists(file);
  }
  return entry;
}

std::unique_ptr<OutputFile> WindowsToolEnvironment::StandardOutput() {
  return std::make_unique<WindowsAppendingFile>(
      GetStdHandle(STD_OUTPUT_HANDLE), std::string(Localized("standard output", "标准输出")),
      kStdoutBufferSize);
}

std::unique_ptr<OutputFile> WindowsToolEnvironment::OpenEmptied(const std::string& path) {
  return WindowsAppendingFile::Emptied(path);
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
// the entries it matches in its folder (not "." and ".."), folders among them, sorted by name
// without regard to letter case as a folder's listing is.
std::vector<std::string> WindowsToolEnvironment::Matches(const std::string& argument) {
  if (argument.find_first_of("*?") == std::string::npos) return {argument};
  const std::size_t slash = argument.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? "" : argument.substr(0, slash + 1);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(WideText::ForFileCall(argument).c_str(), FindExInfoBasic,
                                         &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.emplace_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  });
  std::vector<std::string> matches;
  for (const std::wstring& name : names) matches.push_back(folder + WideText::ToUtf8(name));
  return matches;
}

}  // namespace lumvex
