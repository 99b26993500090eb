#pragma once
// NotepadLauncher: opens a result file in Notepad, the plain-text editor every Windows has. The
// program is started by its full path in the system folder, never by its bare name: Windows would
// look for that first beside the running program and in the current folder, where anyone who can
// put a file (an unpacked archive, a shared folder) could plant a notepad.exe of their own. The
// path is passed as one quoted argument and the program is not waited for.

#include <functional>
#include <string>

#include "platform/windows/UniqueHandle.h"

namespace lumvex {

class NotepadLauncher {
 public:
  // Starts a process from a full command line; false when it could not be started. Tests put a
  // recorder in place of the real starter.
  using Starter = std::function<bool(const std::wstring& commandLine)>;

  // The real start: CreateProcessW. Start answers the process's handle (not valid when it could
  // not be started); StartProcess, the real starter, closes it at once.
  static UniqueHandle Start(const std::wstring& commandLine);
  static bool StartProcess(const std::wstring& commandLine);

  // Notepad in the system folder (GetSystemDirectoryW), e.g. "C:\Windows\system32\notepad.exe";
  // empty when the system cannot tell its folder, and then nothing is started.
  static std::wstring SystemNotepad();

  explicit NotepadLauncher(std::wstring program = SystemNotepad(), Starter starter = StartProcess);

  // `program` "path": a Windows path holds no quote, so quoting it whole keeps its spaces inside
  // the one argument.
  std::wstring CommandLineFor(const std::string& utf8Path) const;
  bool Open(const std::string& utf8Path) const;

 private:
  std::wstring program_;
  Starter starter_;
};

}  // namespace lumvex
