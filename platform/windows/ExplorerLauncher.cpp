/*
 * Turns a UTF-8 path into an Explorer command line and hands it, with the program's path, to the
 * starter given at construction. Show returns the starter's answer: with StartProcess, true means
 * that the process was created, not that a window has appeared.
 */
#include "platform/windows/ExplorerLauncher.h"

#include <windows.h>

#include <utility>

#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

namespace lumvex {

bool ExplorerLauncher::StartProcess(const std::wstring& program, const std::wstring& commandLine) {
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::wstring writable = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  // Closing the two handles only gives up this program's hold on them; Explorer keeps running.
  UniqueHandle(process.hProcess).Close();
  UniqueHandle(process.hThread).Close();
  return true;
}

std::wstring ExplorerLauncher::SystemExplorer() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // On success the length leaves out the NUL and is below MAX_PATH; a larger one is the size
  // needed, with no usable path in the buffer.
  if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\explorer.exe";
  return std::wstring(folder, length) + L"\\explorer.exe";
}

ExplorerLauncher::ExplorerLauncher(std::wstring program, Starter starter)
    : program_(std::move(program)), starter_(std::move(starter)) {}

std::wstring ExplorerLauncher::CommandLineFor(const std::string& utf8Path) const {
  std::wstring path = WideText::FromUtf8(utf8Path);
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  return L"\"" + program_ + L"\" /select,\"" + path + L"\"";
}

bool ExplorerLauncher::Show(const std::string& utf8Path) const {
  return starter_(program_, CommandLineFor(utf8Path));
}

}  // namespace lumvex
