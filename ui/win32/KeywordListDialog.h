#pragma once
// KeywordListDialog (Win32): the keyword list editor on Windows, a modal dialog (its template is
// in lumvex.rc) over the main window. A list of keywords, one a line, pasted or typed into a
// multi-line edit or loaded from a file, with the number of keywords under it and the check box
// that keeps a loaded file's title row. What it says and
// what a file holds come from KeywordListEditor.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/KeywordListEditor.h"
#include "ui/win32/Win32Resources.h"

namespace lumvex {

class KeywordListDialog {
 public:
  enum ControlId {
    kHintId = LUMVEX_LIST_HINT_ID,
    kListId = LUMVEX_LIST_EDIT_ID,
    kCountId = LUMVEX_LIST_COUNT_ID,
    kLoadId = LUMVEX_LIST_LOAD_ID,
    kClearId = LUMVEX_LIST_CLEAR_ID,
    kKeepHeaderId = LUMVEX_LIST_KEEP_HEADER_ID,
  };

  struct Services {
    // The chooser of a keyword file (nothing: cancelled).
    std::function<std::optional<std::string>(HWND owner)> chooseFile;
    // The error box.
    std::function<void(HWND owner, const std::string& text)> showError;
    // Called once the dialog and its texts are set up, before it shows (tests drive it from
    // there); may be empty.
    std::function<void(HWND dialog)> shown;
  };

  KeywordListDialog(const KeywordListEditor& editor, const std::u16string& list, Services services);

  // Shows the dialog until it is closed: the list confirmed, or nothing when cancelled.
  std::optional<std::u16string> Show(HWND owner);

  // The text with every line break (CR LF, LF or CR) as CR LF: a multi-line edit breaks lines at
  // CR LF alone.
  static std::wstring WindowsLines(std::u16string_view text);

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam);
  void SetUp();
  void Command(int id, int code);
  void LoadFile();
  void Load(const std::string& path);
  void ShowCount();
  std::u16string ListText() const;

  const KeywordListEditor& editor_;
  std::u16string list_;
  Services services_;
  HWND dialog_ = nullptr;
  // The file last loaded with a title row: ticking the box reads it again.
  std::optional<std::string> loadedPath_;
};

}  // namespace lumvex
