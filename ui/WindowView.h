#pragma once
// WindowView: what the window's behaviour (MainWindowLogic) needs from a toolkit's window. Each
// front end (Qt, Win32) implements it over its own controls; tests implement it with a recording
// fake. All text is UTF-8 (a path's bytes that are not are shown as U+FFFD).

#include <optional>
#include <string>
#include <vector>

#include "ui/KeywordListEditor.h"
#include "ui/WindowLayout.h"
#include "ui/WindowPlace.h"

namespace lumvex {

class WindowView {
 public:
  virtual ~WindowView() = default;

  // The keyword field's text as typed, untrimmed.
  virtual std::u16string KeywordText() const = 0;
  // Replaces the keyword field's text.
  virtual void SetKeywordText(const std::u16string& text) = 0;
  // Whether the letter-case box is ticked: A-Z and a-z then match either case.
  virtual bool IgnoreCaseChecked() const = 0;
  // The whole-cell box: whether it is ticked, and ticking it as the user left it last time.
  virtual bool WholeCellChecked() const = 0;
  virtual void SetWholeCellChecked(bool checked) = 0;
  // The boxes of the result's layout (标注来源, 保留表头), likewise.
  virtual bool WithSourceChecked() const = 0;
  virtual void SetWithSourceChecked(bool checked) = 0;
  virtual bool HeaderChecked() const = 0;
  virtual void SetHeaderChecked(bool checked) = 0;

  virtual void SetSelectEnabled(bool enabled) = 0;
  // The keyword field together with the list button, the letter-case box beside it, the
  // whole-cell box below and the boxes of the result's layout.
  virtual void SetKeywordEnabled(bool enabled) = 0;
  virtual void SetSearchEnabled(bool enabled) = 0;
  virtual void SetSearchCaption(const std::string& caption) = 0;
  // The file button's tooltip, naming the chosen files.
  virtual void SetSelectTooltip(const std::string& text) = 0;
  // The list button's caption, which tells how many keywords are searched, and its tooltip,
  // which names the first of them.
  virtual void SetListCaption(const std::string& caption) = 0;
  virtual void SetListTooltip(const std::string& text) = 0;
  // Puts the keyboard focus into the keyword field.
  virtual void FocusKeyword() = 0;

  // A modal box titled "Lumvex" with no icon and one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A modal box titled "Lumvex" with the error icon and one OK button.
  virtual void ShowError(const std::string& text) = 0;
  // The file-open chooser: the chosen full paths, or nothing when it was cancelled.
  virtual std::optional<std::vector<std::string>> ChooseFiles() = 0;
  // The modal keyword list editor over `list` (a keyword a line), served by `editor`: the list
  // the user confirmed, or nothing when the editor was cancelled.
  virtual std::optional<std::u16string> EditKeywordList(const std::u16string& list,
                                                        const KeywordListEditor& editor) = 0;
  // Puts the lines on the clipboard as text, one a line.
  virtual void CopyLines(const std::vector<std::string>& lines) = 0;

  // Handles the toolkit's pending events and returns; a click on Stop may run inside it.
  virtual void PumpEvents() = 0;

  // The progress bar: shown for the length of a run, `permille` of the chosen bytes scanned.
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void SetProgress(int permille) = 0;

  // The log pane mirrors the activity log: it is emptied, or lines are added at its end (and the
  // newest line scrolled into sight). Lines come in batches during a run.
  virtual void ClearLog() = 0;
  virtual void AppendLogLines(const std::vector<std::string>& lines) = 0;

  // The choice of the result's encoding: its entries in order, and the one chosen. The front end
  // hands the user's picks to MainWindowLogic::ResultEncodingChosen.
  virtual void ShowResultEncodings(const std::vector<std::string>& entries, int chosen) = 0;
  virtual void SetResultEncodingEnabled(bool enabled) = 0;
  // The choice of the result's format, likewise; the picks go to
  // MainWindowLogic::ResultFormatChosen.
  virtual void ShowResultFormats(const std::vector<std::string>& entries, int chosen) = 0;
  virtual void SetResultFormatEnabled(bool enabled) = 0;

  // Where the window stands on the desktop, and the work area of each screen there is.
  virtual WindowPlace Place() const = 0;
  virtual std::vector<LayoutRect> ScreenAreas() const = 0;
  // Moves and sizes the window (before it is first shown: where it opens).
  virtual void MoveTo(const WindowPlace& place) = 0;

  // Closes the window for good (asked for during a run, done once the run has cleaned up).
  virtual void CloseWindow() = 0;

  // The system's double-click time: two clicks closer together make a double-click.
  virtual int DoubleClickMilliseconds() const = 0;
};

}  // namespace lumvex
