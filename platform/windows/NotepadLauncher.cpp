#include "platform/windows/NotepadLauncher.h"

#include <windows.h>

#include <utility>

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

namespace lumvex {

bool NotepadLauncher::StartProcess(const std::wstring& commandLine) {
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::wstring writable = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  UniqueHandle(process.hProcess).Close();
  UniqueHandle(process.hThread).Close();
  return true;
}

NotepadLauncher::NotepadLauncher(std::wstring program, Starter starter)
    : program_(std::move(program)), starter_(std::move(starter)) {}

std::wstring NotepadLauncher::CommandLineFor(const std::string& utf8Path) const {
  std::wstring path = WideText::FromUtf8(utf8Path);
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  const bool spaced = program_.find(L' ') != std::wstring::npos;
  const std::wstring program = spaced ? L"\"" + program_ + L"\"" : program_;
  return program + L" \"" + path + L"\"";
}

bool NotepadLauncher::Open(const std::string& utf8Path) const {
  return starter_(CommandLineFor(utf8Path));
}

}  // namespace lumvex
