#pragma once
// NotepadLauncher: opens a result file in Notepad, the plain-text editor every Windows has. The
// program is started with the path as one quoted argument and is not waited for.

#include <functional>
#include <string>

namespace lumvex {

class NotepadLauncher {
 public:
  // Starts a process from a full command line; false when it could not be started. Tests put a
  // recorder in place of the real starter.
  using Starter = std::function<bool(const std::wstring& commandLine)>;

  // The real starter: CreateProcessW, its handles closed at once.
  static bool StartProcess(const std::wstring& commandLine);

  explicit NotepadLauncher(std::wstring program = L"notepad.exe", Starter starter = StartProcess);

  // `program` "path": a Windows path holds no quote, so quoting it whole keeps its spaces inside
  // the one argument.
  std::wstring CommandLineFor(const std::string& utf8Path) const;
  bool Open(const std::string& utf8Path) const;

 private:
  std::wstring program_;
  Starter starter_;
};

}  // namespace lumvex
