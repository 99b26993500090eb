#pragma once
// LogView: the window's read-only log pane. It shows what the activity log holds, told line by
// line (or in batches) by the window, and keeps the newest line in sight.

#include <QPlainTextEdit>
#include <QStringList>

namespace lumvex {

class LogView : public QPlainTextEdit {
 public:
  explicit LogView(QWidget* parent = nullptr);

  void ClearLines();
  // Adds the lines at the end in one go, with one repaint however many there are.
  void AppendLines(const QStringList& lines);

 private:
  void ScrollToNewest();

  bool hasLines_ = false;
};

}  // namespace lumvex
