#pragma once
// SearchRun: one search over the chosen files of a request. It writes every matching line
// plus CR LF into "<appPath>搜索结果/<yyyy-mm-dd hh-nn-ss>.csv" (" (2)", " (3)", ... before
// ".csv" when other programs hold or wrote the files of that second), or, when the request asks
// for a workbook, each matching record as a row of "<yyyy-mm-dd hh-nn-ss>.xlsx" (the same names,
// an earlier run's workbook of that second never written to again: a stop, a failure, a full disk
// leave a workbook that opens with the rows written, or no file), logs each file and its count,
// honours a stop at every event-processing point ("已停止。" when it takes effect), always cleans
// up (closes files, deletes an empty result file) and tells its observer so, logs the result
// file's full path ("结果文件：<path>") as its last line when it found lines, and finally asks
// the observer to open a non-empty result of a run that was not stopped. An input that is no text
// (a workbook of Excel 97-2003, a PDF, an image...; see SourceKind) is named with the reason and
// passed over; the run then says how many it passed, and that a list of keywords found nowhere is
// incomplete. A stopped run logs how many lines it kept; a failed one that kept lines names the
// result file too. An IoError is rethrown after the cleanup for the window to display. Files that
// are big enough together are searched by several workers at once, with the same result file, log
// and progress; the observer's calls still come only from the calling thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/Platform.h"
#include "engine/run/RunObserver.h"
#include "engine/run/SearchRequest.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/SearchQuery.h"

namespace lumvex {

class SearchRun {
 public:
  // `appPath` is the executable's folder ending in its separator: the results go below it.
  SearchRun(RunObserver& observer, Platform& platform, std::string appPath);

  // Runs `request` to the end, a stop or a failure. Throws IoError (after the cleanup) on failure.
  void Execute(const SearchRequest& request);

  // Matching lines written by the last Execute(), including those of a file whose scan was stopped.
  std::int64_t RunTotal() const { return runTotal_; }
  const std::string& ResultPath() const { return resultPath_; }
  // True when the last Execute() left lines in the result file, whether it ended, was stopped or
  // failed (the log then names the file).
  bool ResultKept() const { return resultKept_; }
  // After a search of a list that went through every file: the keywords no written line holds,
  // in the list's order.
  const std::vector<std::u16string>& Unmatched() const { return unmatched_; }

 private:
  // `notSearched`: the inputs refused for what they are, which make the list incomplete.
  void ReportUnmatched(const SearchQuery& query, const FoundKeywords& found,
                       std::int64_t notSearched);

  RunObserver& observer_;
  Platform& platform_;
  std::string appPath_;
  std::int64_t runTotal_ = 0;
  std::string resultPath_;
  bool resultKept_ = false;
  std::vector<std::u16string> unmatched_;
};

}  // namespace lumvex
