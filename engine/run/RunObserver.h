#pragma once
// RunObserver: what a search run reports while it goes on, to whatever started it (the window's
// logic, a test's recorder). Every call comes on the thread that called SearchRun::Execute; the
// run never touches a control: the observer decides what its reports mean for the window. Text
// is UTF-8.

#include <cstdint>
#include <string>

namespace lumvex {

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // One step of the run, for the activity log.
  virtual void AddLogLine(const std::string& message) = 0;
  // Bytes scanned so far of all chosen files, reported at the event-processing points; `scanned`
  // never goes back and never exceeds `total`.
  virtual void ShowProgress(std::int64_t scanned, std::int64_t total) {
    (void)scanned;
    (void)total;
  }
  // The run's event-processing point, before each file and between the reads of one: the window
  // handles its pending events here (a click on Stop may run inside) and answers whether the run
  // goes on. Once it answered false it is not asked again.
  virtual bool KeepGoing() = 0;
  // Called once, however the run ends (through every file, stopped, failed): the result file is
  // closed (and removed when it stayed empty) and nothing more is read or written. The closing
  // log lines, and for a run that went through every file and found lines OpenResult, follow.
  virtual void CleanedUp() = 0;
  // Opens a non-empty result file for the user.
  virtual void OpenResult(const std::string& path) = 0;
};

}  // namespace lumvex
