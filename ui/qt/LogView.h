#pragma once
// LogView: the window's read-only log pane. It shows what the activity log holds, told line by
// line (or in batches) by the window, and keeps the newest line in sight.

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

class QMenu;

namespace lumvex {

class LogView : public QPlainTextEdit {
 public:
  explicit LogView(QWidget* parent = nullptr);

  void ClearLines();
  // Adds the lines at the end in one go, with one repaint however many there are.
  void AppendLines(const QStringList& lines);
  // Adds the window's entries to the context menu, after Qt's own (copy, select all).
  void SetMenuExtension(std::function<void(QMenu& menu)> extend) { extend_ = std::move(extend); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ScrollToNewest();

  bool hasLines_ = false;
  std::function<void(QMenu& menu)> extend_;
};

}  // namespace lumvex
