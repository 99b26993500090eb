#pragma once
// LogView: the window's read-only log pane. It mirrors an ActivityLog line for line (the log
// itself holds the text and the line limit) and keeps the newest line in sight.

#include <QPlainTextEdit>

#include "engine/ActivityLog.h"

namespace lumvex {

class LogView : public QPlainTextEdit, public ActivityLog::Listener {
 public:
  explicit LogView(QWidget* parent = nullptr);

  // Shows what `log` holds now and follows its changes until the view is destroyed.
  void Attach(ActivityLog& log);
  // Stops following the log; needed when the log dies before the view.
  void Detach();
  ~LogView() override;

  void OnCleared() override;
  void OnAppended(const std::string& line) override;

 private:
  void ScrollToNewest();

  ActivityLog* log_ = nullptr;
};

}  // namespace lumvex
