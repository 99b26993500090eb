/*
 * Keeps the latest control states and progress in public fields, while control changes, log lines
 * and open requests also go to the journal in call order, so tests can compare both.
 */
#include "tests/run/RecordingHost.h"

#include <utility>

namespace lumvex {

namespace {

std::string Switch(const char* control, bool enabled) {
  return std::string("[") + control + (enabled ? " on]" : " off]");
}

}  // namespace

RecordingHost::RecordingHost(std::u16string keyword, std::vector<std::string> selection)
    : keyword_(std::move(keyword)), selection_(std::move(selection)) {}

bool RecordingHost::Idle() const {
  return selectEnabled && keywordEnabled && searchEnabled && caption == "搜索";
}

void RecordingHost::SetSelectEnabled(bool enabled) {
  selectEnabled = enabled;
  journal.push_back(Switch("select", enabled));
}

void RecordingHost::SetKeywordEnabled(bool enabled) {
  keywordEnabled = enabled;
  journal.push_back(Switch("keyword", enabled));
}

void RecordingHost::SetSearchEnabled(bool enabled) {
  searchEnabled = enabled;
  journal.push_back(Switch("search", enabled));
}

void RecordingHost::SetSearchCaption(const std::string& text) {
  caption = text;
  journal.push_back("[caption " + text + "]");
}

// What the Stop button's handler does when it runs inside the pump.
void RecordingHost::PumpEvents() {
  // Once a stop is accepted, `searching` is false and the callback is not asked again. The search
  // control is switched off directly, without SetSearchEnabled, so the journal gets no entry for
  // it.
  if (searching && stopWhen && stopWhen(*this)) {
    searching = false;
    searchEnabled = false;
  }
}

void RecordingHost::AddLogLine(const std::string& message) {
  log.push_back(message);
  journal.push_back(message);
}

void RecordingHost::OpenResult(const std::string& path) {
  journal.push_back("[open " + path + "]");
}

void RecordingHost::ShowProgress(std::int64_t scanned, std::int64_t total) {
  // lastScanned starts at -1, so a first report of 0 passes, as do repeats; 50 followed by 40 sets
  // the flag, and it stays set.
  if (scanned < lastScanned || scanned > total) progressInvalid = true;
  lastScanned = scanned;
  lastTotal = total;
}

}  // namespace lumvex
