/*
 * Turns a run's callbacks into public fields that a test compares afterwards; only `searching`,
 * once cleared by KeepGoing, feeds back into the run.
 */
#include "tests/engine/run/RecordingHost.h"

#include <utility>

namespace lumvex {

RecordingHost::RecordingHost(std::u16string keyword, std::vector<std::string> selection)
    : keyword_(std::move(keyword)), selection_(std::move(selection)) {}

// Reads `list`, `ignoreCase` and `resultEncoding` at the call, so a test sets them first.
SearchRequest RecordingHost::Request(const CodePage& legacy,
                                     const ParallelOptions& parallel) const {
  SearchRequest request(SearchRequest::QueryOf(keyword_, list, ignoreCase), selection_, legacy);
  request.resultEncoding = resultEncoding;
  request.parallel = parallel;
  return request;
}

void RecordingHost::AddLogLine(const std::string& message) {
  log.push_back(message);
  journal.push_back(message);
}

void RecordingHost::ShowProgress(std::int64_t scanned, std::int64_t total) {
  // Starting from -1, a first report of 0 passes; 5 after 8 sets the flag for good.
  if (scanned < lastScanned || scanned > total) progressInvalid = true;
  lastScanned = scanned;
  lastTotal = total;
}

// What the Stop button's handler does when it runs inside the window's event processing.
bool RecordingHost::KeepGoing() {
  // Tested before `stopWhen`, so the call that stops the run isn't itself counted as late.
  if (cleanUps > 0 || !searching) askedTooLate = true;
  if (searching && stopWhen && stopWhen(*this)) searching = false;
  return searching;
}

void RecordingHost::CleanedUp() {
  ++cleanUps;
  journal.push_back("[cleaned up]");
}

void RecordingHost::OpenResult(const std::string& path) {
  journal.push_back("[open " + path + "]");
}

}  // namespace lumvex
