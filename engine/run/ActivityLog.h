#pragma once
// ActivityLog: the run's progress log, independent of any widget. Each line is the local time
// as "[hh:nn:ss]: " followed by the message. When it holds more than kLineLimit lines, the next
// line first clears it, so it never holds more than kLineLimit + 1 lines.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/run/LocalTime.h"

namespace lumvex {

class ActivityLog {
 public:
  static constexpr std::size_t kLineLimit = 500;

  // Told about every change, so a view can mirror the log without copying it whole.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnCleared() = 0;
    virtual void OnAppended(const std::string& line) = 0;
  };

  // `clock` reads the local time; `initialLines` (the help text) are held without a prefix.
  ActivityLog(std::function<LocalTime()> clock, std::vector<std::string> initialLines = {});

  void AddLogLine(const std::string& message);
  const std::deque<std::string>& Lines() const { return lines_; }
  void SetListener(Listener* listener) { listener_ = listener; }

 private:
  std::function<LocalTime()> clock_;
  std::deque<std::string> lines_;
  Listener* listener_ = nullptr;
};

}  // namespace lumvex
