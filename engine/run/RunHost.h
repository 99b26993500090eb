#pragma once
// RunHost: everything a search run needs from the window that started it. MainWindowLogic
// implements it for both windows (Qt and Win32); tests implement it with a recording fake. Text
// is UTF-8.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run/ResultEncoding.h"
#include "engine/text/KeywordFileText.h"

namespace lumvex {

class RunHost {
 public:
  virtual ~RunHost() = default;

  // The keyword field's text as typed (UTF-16, untrimmed: trimming is the run's job).
  virtual std::u16string KeywordText() const = 0;
  // The keyword list's text, one keyword a line, searched together with the keyword field's
  // (empty where there is no list); each line is taken as the field's text is.
  virtual std::u16string KeywordListText() const { return {}; }
  // The keyword file last loaded into the list, when it reads two ways (KeywordFileText): its
  // keywords still in the list are searched in both readings.
  virtual KeywordFileText KeywordListReadings() const { return {}; }
  // Whether A-Z and a-z in the keywords match either case.
  virtual bool IgnoreCase() const { return false; }
  // The chosen files' full paths, in the chooser's order.
  virtual std::vector<std::string> Selection() const = 0;
  // The encoding the user chose for the result; unless told otherwise each line keeps its bytes.
  virtual ResultEncoding ChosenResultEncoding() const { return ResultEncoding::kOriginal; }

  virtual void SetSelectEnabled(bool enabled) = 0;
  virtual void SetKeywordEnabled(bool enabled) = 0;
  virtual void SetSearchEnabled(bool enabled) = 0;
  virtual void SetSearchCaption(const std::string& caption) = 0;

  // Lets the window handle its pending events; a click on Stop may run inside it.
  virtual void PumpEvents() = 0;
  // False once the user asked the run to stop.
  virtual bool Searching() const = 0;
  // Appends one time-stamped line to the activity log.
  virtual void AddLogLine(const std::string& message) = 0;
  // Opens a non-empty result file for the user.
  virtual void OpenResult(const std::string& path) = 0;

  // Bytes scanned so far of all chosen files, reported at the event-processing points.
  virtual void ShowProgress(std::int64_t scanned, std::int64_t total) {
    (void)scanned;
    (void)total;
  }
};

}  // namespace lumvex
