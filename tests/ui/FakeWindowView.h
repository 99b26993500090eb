#pragma once
// FakeWindowView: a window without a toolkit for driving MainWindowLogic. It keeps the controls'
// states and the log pane's lines as a real front end would show them, records the boxes and
// the chooser's questions, and lets a test act from inside a run's event processing.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/WindowView.h"

namespace lumvex {

// What the user can see of the controls that a run switches.
struct ViewState {
  bool selectEnabled = true;
  bool keywordEnabled = true;
  bool searchEnabled = true;
  std::string searchCaption = "搜索";
  bool progressVisible = false;
  bool resultEncodingEnabled = true;
  bool resultFormatEnabled = true;

  bool operator==(const ViewState&) const = default;
  friend void PrintTo(const ViewState& s, std::ostream* os) {
    *os << "{select " << s.selectEnabled << ", keyword " << s.keywordEnabled << ", search "
        << s.searchEnabled << " \"" << s.searchCaption << "\", progress " << s.progressVisible
        << ", result encoding " << s.resultEncodingEnabled << ", result format "
        << s.resultFormatEnabled << "}";
  }
};

extern const ViewState kIdleView;
extern const ViewState kRunningView;
extern const ViewState kStoppingView;

class FakeWindowView : public WindowView {
 public:
  ViewState state;
  std::u16string keyword;
  bool ignoreCase = false;  // the letter-case box
  bool wholeCell = false;   // the whole-cell box
  bool withSource = false;  // the boxes of the result's layout
  bool header = false;
  std::string listCaption;
  std::string listTooltip;
  // Where the window stands, and the work areas of the screens: one 1920 x 1040 screen unless a
  // test says otherwise. Every MoveTo is recorded.
  WindowPlace place{{767, 374, 386, 291}, false};
  std::vector<LayoutRect> screens{{0, 0, 1920, 1040}};
  std::vector<WindowPlace> moves;
  std::string tooltip;
  std::vector<std::string> pane;  // the log pane's lines
  int logBatches = 0;             // AppendLogLines calls
  std::vector<int> progress;      // every SetProgress value
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<ViewState> statesAtError;
  std::optional<std::vector<std::string>> nextChoice;  // the chooser's answer (nothing: cancel)
  // The list editor: given the list shown and the editor's services, answers what the user
  // confirmed (nothing: cancelled). Unset: cancelled.
  std::function<std::optional<std::u16string>(const std::u16string&, const KeywordListEditor&)>
      editList;
  std::vector<std::string> clipboard;        // the lines last copied
  std::vector<std::string> resultEncodings;  // the choice's entries
  int resultEncoding = -1;                   // the entry chosen
  std::vector<std::string> resultFormats;    // the format choice's entries
  int resultFormat = -1;                     // the entry chosen
  int focusRequests = 0;
  int doubleClickMs = 0;  // the system's double-click time
  bool closed = false;
  std::vector<ViewState> statesAtClose;
  // Called at every PumpEvents, as a user's action would be handled there.
  std::function<void()> onPump;

  std::u16string KeywordText() const override { return keyword; }
  void SetKeywordText(const std::u16string& text) override { keyword = text; }
  bool IgnoreCaseChecked() const override { return ignoreCase; }
  bool WholeCellChecked() const override { return wholeCell; }
  void SetWholeCellChecked(bool checked) override { wholeCell = checked; }
  bool WithSourceChecked() const override { return withSource; }
  void SetWithSourceChecked(bool checked) override { withSource = checked; }
  bool HeaderChecked() const override { return header; }
  void SetHeaderChecked(bool checked) override { header = checked; }
  void SetListCaption(const std::string& caption) override { listCaption = caption; }
  void SetListTooltip(const std::string& text) override { listTooltip = text; }
  WindowPlace Place() const override { return place; }
  std::vector<LayoutRect> ScreenAreas() const override { return screens; }
  void MoveTo(const WindowPlace& to) override {
    place = to;
    moves.push_back(to);
  }
  void SetSelectEnabled(bool enabled) override { state.selectEnabled = enabled; }
  void SetKeywordEnabled(bool enabled) override { state.keywordEnabled = enabled; }
  void SetSearchEnabled(bool enabled) override { state.searchEnabled = enabled; }
  void SetSearchCaption(const std::string& caption) override { state.searchCaption = caption; }
  void SetSelectTooltip(const std::string& text) override { tooltip = text; }
  void FocusKeyword() override { ++focusRequests; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override {
    errors.push_back(text);
    statesAtError.push_back(state);
  }
  std::optional<std::vector<std::string>> ChooseFiles() override { return nextChoice; }
  std::optional<std::u16string> EditKeywordList(const std::u16string& list,
                                                const KeywordListEditor& editor) override {
    if (!editList) return std::nullopt;
    return editList(list, editor);
  }
  void CopyLines(const std::vector<std::string>& lines) override { clipboard = lines; }
  void PumpEvents() override {
    if (onPump) onPump();
  }
  void SetProgressVisible(bool visible) override { state.progressVisible = visible; }
  void SetProgress(int permille) override { progress.push_back(permille); }
  void ClearLog() override { pane.clear(); }
  void AppendLogLines(const std::vector<std::string>& lines) override {
    ++logBatches;
    pane.insert(pane.end(), lines.begin(), lines.end());
  }
  void ShowResultEncodings(const std::vector<std::string>& entries, int chosen) override {
    resultEncodings = entries;
    resultEncoding = chosen;
  }
  void SetResultEncodingEnabled(bool enabled) override { state.resultEncodingEnabled = enabled; }
  void ShowResultFormats(const std::vector<std::string>& entries, int chosen) override {
    resultFormats = entries;
    resultFormat = chosen;
  }
  void SetResultFormatEnabled(bool enabled) override { state.resultFormatEnabled = enabled; }
  void CloseWindow() override {
    closed = true;
    statesAtClose.push_back(state);
  }
  int DoubleClickMilliseconds() const override { return doubleClickMs; }
};

}  // namespace lumvex
