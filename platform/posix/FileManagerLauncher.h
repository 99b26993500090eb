#pragma once
// FileManagerLauncher: shows a result file in the desktop's file manager, selected, through the
// freedesktop.org interface file managers offer on D-Bus (org.freedesktop.FileManager1.ShowItems,
// asked with gdbus). When no file manager answers, the folder holding the file is opened with the
// generic opener instead.

#include <chrono>
#include <string>
#include <vector>

namespace lumvex {

class FileManagerLauncher {
 public:
  // The programs used; tests point them at scripts that record their arguments.
  struct Commands {
    // Called with the file's URI as a one-item string array and an empty start-up id appended,
    // both in GVariant text; prints "()" when the file manager took the call.
    std::vector<std::string> showItems{"gdbus",
                                       "call",
                                       "--session",
                                       "--dest",
                                       "org.freedesktop.FileManager1",
                                       "--object-path",
                                       "/org/freedesktop/FileManager1",
                                       "--method",
                                       "org.freedesktop.FileManager1.ShowItems"};
    // Started with the folder's path appended when the file manager did not answer.
    std::vector<std::string> fallback{"xdg-open"};
    // Long enough for a file manager that D-Bus has to start first.
    std::chrono::milliseconds timeout{5000};
  };

  FileManagerLauncher();
  explicit FileManagerLauncher(Commands commands);

  // Shows `path` (the file's bytes, any name) and returns without waiting for the file manager
  // to close. False when nothing could be started.
  bool Show(const std::string& path) const;

  // "file://" and the path with every byte but letters, digits, "-._~" and "/" percent-encoded,
  // so that neither a quote (it goes into GVariant text) nor a byte that is no UTF-8 is lost.
  static std::string FileUri(const std::string& path);

 private:
  Commands commands_;
};

}  // namespace lumvex
