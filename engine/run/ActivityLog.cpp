#include "engine/run/ActivityLog.h"

#include <utility>

namespace lumvex {

ActivityLog::ActivityLog(std::function<LocalTime()> clock, std::vector<std::string> initialLines)
    : clock_(std::move(clock)), lines_(initialLines.begin(), initialLines.end()) {}

void ActivityLog::AddLogLine(const std::string& message) {
  // Clearing all at once (rather than dropping the oldest line) keeps a long run from paying for
  // a scrolling view on every line; the user sees the newest lines either way.
  if (lines_.size() > kLineLimit) {
    lines_.clear();
    if (listener_ != nullptr) listener_->OnCleared();
  }
  lines_.push_back(FormatLogPrefix(clock_()) + message);
  if (listener_ != nullptr) listener_->OnAppended(lines_.back());
}

}  // namespace lumvex
