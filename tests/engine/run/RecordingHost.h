#pragma once
// RecordingHost: a window stand-in for search runs. It makes the request the window would make
// from its keyword field, list, letter-case box, selection and encoding choice, records what the
// run reports (the log, the cleanup, the requests to open a result) in one journal, and lets a
// test ask for a stop from inside KeepGoing, the way a click on Stop arrives during a run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/run/RunObserver.h"
#include "engine/run/SearchRequest.h"

namespace lumvex {

class RecordingHost : public RunObserver {
 public:
  RecordingHost(std::u16string keyword, std::vector<std::string> selection);

  // What the window would ask of a run, read in `legacy`.
  SearchRequest Request(const CodePage& legacy, const ParallelOptions& parallel = {}) const;

  // Consulted at every event-processing point; answering true is a click on Stop.
  std::function<bool(const RecordingHost&)> stopWhen;

  // Log messages (without time prefix) and "[cleaned up]", "[open PATH]" entries, in the order
  // they happened.
  std::vector<std::string> journal;
  std::vector<std::string> log;
  std::int64_t lastScanned = -1;
  std::int64_t lastTotal = -1;
  bool progressInvalid = false;
  // How often the run said it had cleaned up (once, however it ended), and whether it asked to
  // go on once stopped or cleaned up.
  int cleanUps = 0;
  bool askedTooLate = false;
  bool searching = true;
  ResultEncoding resultEncoding = ResultEncoding::kOriginal;

  // A keyword list beside the keyword field, and whether case is ignored.
  std::u16string list;
  bool ignoreCase = false;

  void AddLogLine(const std::string& message) override;
  void ShowProgress(std::int64_t scanned, std::int64_t total) override;
  bool KeepGoing() override;
  void CleanedUp() override;
  void OpenResult(const std::string& path) override;

 private:
  std::u16string keyword_;
  std::vector<std::string> selection_;
};

}  // namespace lumvex
