#pragma once
// RecordingHost: a window stand-in for search runs. It records the log, the control changes and
// the requests to open a result in one journal, and lets a test ask for a stop from inside
// PumpEvents, the way a click on Stop arrives during a run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/run/RunHost.h"

namespace lumvex {

class RecordingHost : public RunHost {
 public:
  RecordingHost(std::u16string keyword, std::vector<std::string> selection);

  // Consulted in every PumpEvents; answering true is a click on Stop.
  std::function<bool(const RecordingHost&)> stopWhen;

  // Log messages (without time prefix) and "[select on]", "[keyword on]", "[search on]",
  // "[caption 搜索]", "[open PATH]" entries, in the order they happened.
  std::vector<std::string> journal;
  std::vector<std::string> log;
  std::int64_t lastScanned = -1;
  std::int64_t lastTotal = -1;
  bool progressInvalid = false;

  // The controls as the window's Search button leaves them when it starts a run.
  bool selectEnabled = false;
  bool keywordEnabled = false;
  bool searchEnabled = true;
  std::string caption = "停止";
  bool searching = true;
  ResultEncoding resultEncoding = ResultEncoding::kOriginal;

  bool Idle() const;

  // A keyword list beside the keyword field, and whether case is ignored.
  std::u16string list;
  bool ignoreCase = false;

  std::u16string KeywordText() const override { return keyword_; }
  std::u16string KeywordListText() const override { return list; }
  bool IgnoreCase() const override { return ignoreCase; }
  std::vector<std::string> Selection() const override { return selection_; }
  ResultEncoding ChosenResultEncoding() const override { return resultEncoding; }
  void SetSelectEnabled(bool enabled) override;
  void SetKeywordEnabled(bool enabled) override;
  void SetSearchEnabled(bool enabled) override;
  void SetSearchCaption(const std::string& text) override;
  void PumpEvents() override;
  bool Searching() const override { return searching; }
  void AddLogLine(const std::string& message) override;
  void OpenResult(const std::string& path) override;
  void ShowProgress(std::int64_t scanned, std::int64_t total) override;

 private:
  std::u16string keyword_;
  std::vector<std::string> selection_;
};

}  // namespace lumvex
