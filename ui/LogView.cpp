#include "ui/LogView.h"

#include <QScrollBar>
#include <QStringList>

namespace lumvex {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab skips the log; it can still be read, selected and scrolled with the mouse.
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setUndoRedoEnabled(false);
}

LogView::~LogView() { Detach(); }

void LogView::Detach() {
  if (log_ != nullptr) log_->SetListener(nullptr);
  log_ = nullptr;
}

void LogView::Attach(ActivityLog& log) {
  Detach();
  log_ = &log;
  QStringList lines;
  for (const std::string& line : log.Lines()) lines << QString::fromStdString(line);
  setPlainText(lines.join('\n'));
  log.SetListener(this);
}

void LogView::OnCleared() { clear(); }

void LogView::OnAppended(const std::string& line) {
  // A cleared QPlainTextEdit still holds one empty block; the first new line goes into it.
  if (document()->isEmpty()) {
    setPlainText(QString::fromStdString(line));
  } else {
    appendPlainText(QString::fromStdString(line));
  }
  ScrollToNewest();
}

void LogView::ScrollToNewest() {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->maximum());
  horizontalScrollBar()->setValue(0);
}

}  // namespace lumvex
