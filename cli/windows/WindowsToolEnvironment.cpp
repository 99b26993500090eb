#include "cli/windows/WindowsToolEnvironment.h"

#include <windows.h>

#include "cli/CommandLine.h"
#include "platform/windows/WindowsAppendingFile.h"
#include "platform/windows/WindowsCodePage.h"
#include "platform/windows/WindowsSpooledInput.h"

namespace lumvex {

namespace {

// A large buffer: a run with millions of matches costs a few hundred WriteFile calls.
constexpr std::size_t kStdoutBufferSize = 1 << 20;

}  // namespace

ToolEnvironment::WholeInput WindowsToolEnvironment::StandardInput(const std::string& name) {
  return WholeInput::From(WindowsSpooledInput::FromHandle(GetStdHandle(STD_INPUT_HANDLE), name));
}

ToolEnvironment::WholeInput WindowsToolEnvironment::ReadToEnd(const std::string& path) {
  return WholeInput::From(WindowsSpooledInput::FromPath(path));
}

// Standard input is read once; a named pipe is seldom named on a command line.
std::optional<std::string> WindowsToolEnvironment::StreamIdentity(const std::string& file) {
  if (file == CommandLine::kStandardInput) return file;
  return std::nullopt;
}

std::unique_ptr<OutputFile> WindowsToolEnvironment::StandardOutput() {
  return std::make_unique<WindowsAppendingFile>(GetStdHandle(STD_OUTPUT_HANDLE), "standard output",
                                                kStdoutBufferSize);
}

bool WindowsToolEnvironment::IsBrokenPipe(int code) const {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE;
}

std::string WindowsToolEnvironment::DefaultCodePageName() { return WindowsCodePage::SystemName(); }

CodePage WindowsToolEnvironment::OpenCodePage(const std::string& name) {
  return WindowsCodePage::Open(name);
}

std::string WindowsToolEnvironment::EncodingHelp() {
  return R"(the legacy code page, a Windows code page number or name such as 936,
                   CP936, GBK, BIG5, SHIFT_JIS or CP1252 (one or two bytes a character).
                   Without it: the environment variable LUMVEX_ENCODING, else the system's ANSI
                   code page. Here and now that is )" +
         WindowsCodePage::SystemName() + ".";
}

}  // namespace lumvex
