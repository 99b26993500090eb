#include "engine/SearchRun.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FileList.h"
#include "engine/IoError.h"
#include "engine/LineScanner.h"
#include "engine/LocalTime.h"
#include "engine/MatchSink.h"
#include "engine/OutputFile.h"
#include "engine/ResultSink.h"
#include "engine/ScanListener.h"
#include "engine/ShortRead.h"

namespace lumvex {

namespace {

// The folder beside the executable that receives the result files ("search results").
constexpr std::string_view kResultFolderName = "搜索结果";

// The text after the last "/" of a path: what the log names a file by.
std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CountLine(std::string_view before, std::int64_t count) {
  return std::string(before) + std::to_string(count) + " 个结果。";
}

// What one run carries between its steps.
struct RunState {
  std::u16string keyword;
  std::string resultPath;
  std::unique_ptr<OutputFile> result;
  std::vector<std::string> selection;
  std::vector<std::int64_t> sizes;  // looked up once, for the progress total only
  std::int64_t progressTotal = 0;
  std::int64_t runTotal = 0;
};

// Makes sure the result folder exists. A failure is kept rather than thrown: the run only learns
// whether it matters when it opens the result file.
std::optional<IoError> EnsureFolder(Platform& platform, const std::string& folder) {
  try {
    if (!platform.DirectoryExists(folder)) platform.CreateDirectories(folder);
  } catch (const IoError& error) {
    return error;
  }
  return std::nullopt;
}

// Opens the result file. When that fails after the folder could not be made, the folder's error
// is the one shown: it names the real cause rather than a path below a missing folder.
std::unique_ptr<OutputFile> OpenResultFile(Platform& platform, const std::string& path,
                                           const std::optional<IoError>& folderError) {
  try {
    return platform.OpenForAppending(path);
  } catch (const IoError&) {
    if (folderError) throw *folderError;
    throw;
  }
}

void LookUpSizes(Platform& platform, RunState& state) {
  for (const std::string& path : state.selection) {
    state.sizes.push_back(platform.FileSize(path));
    state.progressTotal += state.sizes.back();
  }
}

// The scanner cannot know the file's name, so the short read it reports is given it here.
ScanResult ScanNamed(LineScanner& scanner, const std::string& path, InputFile& input,
                     std::int64_t size, const LineScanner::KeepGoing& keepGoing, MatchSink& sink) {
  try {
    return scanner.Scan(input, size, keepGoing, sink);
  } catch (const IoError&) {
    std::rethrow_exception(NameShortRead(std::current_exception(), path));
  }
}

// Scans one existing file into the sink; false when the user stopped the scan.
bool SearchFile(RunHost& host, Platform& platform, const std::string& path, std::int64_t done,
                RunState& state, LineScanner& scanner, MatchSink& sink) {
  host.AddLogLine("正在搜索 " + NamePart(path));
  const std::int64_t size = platform.FileSize(path);
  const std::unique_ptr<InputFile> input = platform.OpenForReading(path);
  const auto keepGoing = [&](std::int64_t scanned) {
    host.ShowProgress(std::min(done + scanned, state.progressTotal), state.progressTotal);
    host.PumpEvents();
    return host.Searching();
  };
  const ScanResult scan = ScanNamed(scanner, path, *input, size, keepGoing, sink);
  // The lines of a stopped file are already in the result file, so they count as well.
  state.runTotal += scan.matches;
  if (scan.stopped) return false;
  host.AddLogLine(CountLine("搜索到 ", scan.matches));
  return true;
}

// The window's side of a parallel search: the same log lines, counts and progress as the file
// loop gives, reported on the calling thread as the output reaches each file.
class RunReporter : public ScanListener {
 public:
  RunReporter(RunHost& host, RunState& state) : host_(host), state_(state) {
    for (const std::int64_t size : state.sizes) before_.push_back(before_.back() + size);
  }
  void EntryStarted(std::size_t index) override {
    host_.AddLogLine("正在搜索 " + NamePart(state_.selection[index]));
  }
  void EntryFinished(std::size_t, std::int64_t matches) override {
    state_.runTotal += matches;
    finished_ += matches;
    host_.AddLogLine(CountLine("搜索到 ", matches));
  }
  void EntryFailed(std::size_t, std::int64_t, std::exception_ptr error) override {
    std::rethrow_exception(error);
  }
  bool KeepGoing(std::size_t index, std::int64_t scanned) override {
    const std::int64_t done = before_[std::min(index, before_.size() - 1)] + scanned;
    host_.ShowProgress(std::min(done, state_.progressTotal), state_.progressTotal);
    host_.PumpEvents();
    return host_.Searching();
  }
  // The lines written of a file whose scan was stopped count as well.
  void Stopped(std::int64_t written) { state_.runTotal += written - finished_; }

 private:
  RunHost& host_;
  RunState& state_;
  std::vector<std::int64_t> before_{0};  // bytes of the entries before each one
  std::int64_t finished_ = 0;
};

bool SearchFilesInParallel(RunHost& host, Platform& platform, const CodePage& legacy,
                           const ParallelOptions& options, RunState& state) {
  ParallelScan scan(state.keyword, legacy, options);
  FileList selection(platform, state.selection);
  RunReporter reporter(host, state);
  ResultSink sink(*state.result);
  const ParallelResult result = scan.Run(selection, reporter, sink);
  if (result.stopped) {
    reporter.Stopped(result.matches);
    return false;
  }
  host.ShowProgress(state.progressTotal, state.progressTotal);
  return true;
}

// The file loop; true when every entry was visited, false when the user stopped the run.
bool SearchFiles(RunHost& host, Platform& platform, const CodePage& legacy,
                 const ParallelOptions& parallel, RunState& state) {
  if (state.keyword.empty()) throw std::invalid_argument("The keyword is blank.");
  const unsigned workers =
      parallel.workers == 0 ? ParallelScan::DefaultWorkers() : parallel.workers;
  if (workers > 1 && state.progressTotal >= parallel.pieces.splitAt) {
    return SearchFilesInParallel(host, platform, legacy, parallel, state);
  }
  LineScanner scanner(state.keyword, legacy);
  ResultSink sink(*state.result);
  std::int64_t done = 0;  // bytes of the entries already passed, for the progress
  for (std::size_t i = 0; i < state.selection.size(); done += state.sizes[i], ++i) {
    host.ShowProgress(done, state.progressTotal);
    host.PumpEvents();
    if (!host.Searching()) return false;
    const std::string& path = state.selection[i];
    if (!platform.FileExists(path)) continue;
    if (!SearchFile(host, platform, path, done, state, scanner, sink)) return false;
  }
  host.ShowProgress(state.progressTotal, state.progressTotal);
  return true;
}

// Closes the result file. A failed close may have lost lines, so it is reported unless an
// earlier failure already is.
void CloseResult(RunState& state, std::exception_ptr& failure) {
  if (!state.result) return;
  try {
    state.result->Close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  state.result.reset();
}

// Runs on every way out of a run. Only an empty result file is deleted: a run in the same
// second may have written lines there before this one started.
void CleanUp(RunHost& host, Platform& platform, RunState& state, std::exception_ptr& failure) {
  CloseResult(state, failure);
  if (platform.FileExists(state.resultPath) && platform.FileSize(state.resultPath) == 0) {
    platform.RemoveFile(state.resultPath);  // a file left behind is harmless
  }
  host.SetSelectEnabled(true);
  host.SetKeywordEnabled(true);
  host.SetSearchCaption("搜索");
  host.SetSearchEnabled(true);
  host.AddLogLine("搜索结束！");
}

}  // namespace

std::u16string SearchRun::TrimKeyword(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  return std::u16string(text.substr(begin, end - begin));
}

SearchRun::SearchRun(RunHost& host, Platform& platform, std::string appPath, const CodePage& legacy,
                     ParallelOptions parallel)
    : host_(host),
      platform_(platform),
      appPath_(std::move(appPath)),
      legacy_(legacy),
      parallel_(parallel) {}

void SearchRun::Execute() {
  runTotal_ = 0;
  RunState state;
  state.keyword = TrimKeyword(host_.KeywordText());
  const std::string folder = appPath_ + std::string(kResultFolderName);
  const std::optional<IoError> folderError = EnsureFolder(platform_, folder);
  state.resultPath = folder + "/" + FormatFileStamp(platform_.Now()) + ".csv";
  resultPath_ = state.resultPath;

  std::exception_ptr failure;
  bool completed = false;
  try {
    state.result = OpenResultFile(platform_, state.resultPath, folderError);
    state.selection = host_.Selection();
    LookUpSizes(platform_, state);
    completed = SearchFiles(host_, platform_, legacy_, parallel_, state);
  } catch (...) {
    failure = std::current_exception();
  }
  runTotal_ = state.runTotal;
  CleanUp(host_, platform_, state, failure);
  if (failure) std::rethrow_exception(failure);
  if (!completed) return;
  host_.AddLogLine(CountLine("共搜索到 ", runTotal_));
  if (runTotal_ > 0) host_.OpenResult(resultPath_);
}

}  // namespace lumvex
