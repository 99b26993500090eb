#pragma once
// TextEditorLauncher: opens a result file in the desktop's plain-text editor. A .csv file would
// usually open in a spreadsheet, so the handler of text/plain is asked for and started on the
// file; when there is none, or it cannot be started, the file goes to the generic opener.

#include <chrono>
#include <string>
#include <vector>

namespace lumvex {

class TextEditorLauncher {
 public:
  // The programs used; tests point them at scripts that record their arguments.
  struct Commands {
    // Prints the desktop id of the text/plain handler ("org.gnome.TextEditor.desktop").
    std::vector<std::string> query{"xdg-mime", "query", "default", "text/plain"};
    // Started with the desktop id and the file's path appended.
    std::vector<std::string> launch{"gtk-launch"};
    // Started with the file's path appended when the handler cannot be used.
    std::vector<std::string> fallback{"xdg-open"};
    std::chrono::milliseconds queryTimeout{2000};
  };

  TextEditorLauncher();
  explicit TextEditorLauncher(Commands commands);
  // Asks for no text editor: the file goes to the generic opener alone, which starts the desktop's
  // default program for the file's type (a spreadsheet for a workbook).
  static TextEditorLauncher GenericOpener();

  // Starts the editor on `path` (one argument, never seen by a shell) and returns without
  // waiting for it. False when no program could be started.
  bool Open(const std::string& path) const;

 private:
  std::string TextHandler() const;

  Commands commands_;
};

}  // namespace lumvex
