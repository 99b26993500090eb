#include "ui/qt/LogView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <memory>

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

void LogView::ClearLines() {
  clear();
  hasLines_ = false;
}

void LogView::AppendLines(const QStringList& lines) {
  if (lines.isEmpty()) return;
  // A cleared QPlainTextEdit still holds one empty block; the first new line goes into it (an
  // empty first line leaves the document looking empty, hence the flag).
  if (!hasLines_) {
    setPlainText(lines.join('\n'));
  } else {
    appendPlainText(lines.join('\n'));
  }
  hasLines_ = true;
  ScrollToNewest();
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  if (extend_) extend_(*menu);
  menu->exec(event->globalPos());
}

void LogView::ScrollToNewest() {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->maximum());
  horizontalScrollBar()->setValue(0);
}

}  // namespace lumvex
