#pragma once
// ExplorerLauncher: shows a result file in Explorer with the file selected
// (`explorer.exe /select,"<path>"`). Explorer is started by its full path in the Windows folder,
// never by its bare name, which Windows would look for in the program's and the current folder
// first.

#include <functional>
#include <string>

namespace lumvex {

class ExplorerLauncher {
 public:
  // Starts `program` (a full path) with the full command line; false when it could not be
  // started. Tests put a recorder in place of the real starter.
  using Starter = std::function<bool(const std::wstring& program, const std::wstring& commandLine)>;

  // The real starter: CreateProcessW given the program's path, its handles closed at once.
  static bool StartProcess(const std::wstring& program, const std::wstring& commandLine);
  // explorer.exe in the Windows folder (GetWindowsDirectoryW).
  static std::wstring SystemExplorer();

  explicit ExplorerLauncher(std::wstring program = SystemExplorer(),
                            Starter starter = StartProcess);

  // "program" /select,"path": a Windows path holds no quote, so quoting it whole keeps its spaces
  // inside the one argument; "/" in the path becomes "\".
  std::wstring CommandLineFor(const std::string& utf8Path) const;
  bool Show(const std::string& utf8Path) const;

 private:
  std::wstring program_;
  Starter starter_;
};

}  // namespace lumvex
