/*
 * Builds a command line from the program's path and the quoted file path and passes it to the
 * starter, which by default creates the process and drops its handle. An empty program path,
 * SystemNotepad's answer on failure, makes Open return false before the starter is called.
 */
#include "platform/windows/NotepadLauncher.h"

#include <windows.h>

#include <utility>

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

namespace lumvex {

UniqueHandle NotepadLauncher::Start(const std::wstring& commandLine) {
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::wstring writable = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return UniqueHandle();
  }
  UniqueHandle(process.hThread).Close();
  // The process handle passes to the caller and closes when the returned object is destroyed.
  return UniqueHandle(process.hProcess);
}

bool NotepadLauncher::StartProcess(const std::wstring& commandLine) {
  return Start(commandLine).Valid();
}

std::wstring NotepadLauncher::SystemNotepad() {
  std::wstring folder(MAX_PATH, L'\0');
  UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length >= folder.size()) {  // too small: the length needed, its NUL included
    folder.resize(length);
    // A call that succeeds leaves the NUL out of its length: when 300 units were needed, it now
    // answers 299, which passes the check below.
    length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  }
  // Without a system folder there is nothing safe to start.
  if (length == 0 || length >= folder.size()) return {};
  folder.resize(length);
  if (folder.back() != L'\\') folder += L'\\';
  return folder + L"notepad.exe";
}

NotepadLauncher::NotepadLauncher(std::wstring program, Starter starter)
    : program_(std::move(program)), starter_(std::move(starter)) {}

std::wstring NotepadLauncher::CommandLineFor(const std::string& utf8Path) const {
  std::wstring path = WideText::FromUtf8(utf8Path);
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  // CreateProcessW is given no separate program name and reads it from the start of this line,
  // where an unquoted space could end the name early.
  const bool spaced = program_.find(L' ') != std::wstring::npos;
  const std::wstring program = spaced ? L"\"" + program_ + L"\"" : program_;
  return program + L" \"" + path + L"\"";
}

bool NotepadLauncher::Open(const std::string& utf8Path) const {
  if (program_.empty()) return false;
  return starter_(CommandLineFor(utf8Path));
}

}  // namespace lumvex
