#include "engine/run/SearchRun.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/parallel/ScanListener.h"
#include "engine/parallel/WorkerChoice.h"
#include "engine/run/AutoEncoding.h"
#include "engine/run/FileList.h"
#include "engine/run/LegacyCodePageNote.h"
#include "engine/run/LocalTime.h"
#include "engine/run/OutputFile.h"
#include "engine/run/ResultEncoder.h"
#include "engine/run/ResultEncodingNotes.h"
#include "engine/run/ResultFormat.h"
#include "engine/run/ResultSink.h"
#include "engine/run/UnmatchedNote.h"
#include "engine/scan/IoError.h"
#include "engine/scan/MatchSink.h"
#include "engine/source/UnsearchableFile.h"
#include "engine/text/Utf8.h"
#include "engine/workbook_out/WorkbookLosses.h"
#include "engine/workbook_out/WorkbookRecords.h"
#include "engine/workbook_out/WorkbookWriter.h"

namespace lumvex {

namespace {

// The folder beside the executable that receives the result files ("search results").
constexpr std::string_view kResultFolderName = "搜索结果";

// The text after the last "/" (or the platform's own separator) of a path: what the log names a
// file by.
std::string NamePart(const std::string& path, char separator) {
  const std::size_t slash = path.find_last_of(std::string{'/', separator});
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Logged when a stop takes effect, and as the last line of a run that leaves lines behind.
constexpr std::string_view kStoppedLine = "已停止。";
constexpr std::string_view kResultFileLine = "结果文件：";

std::string CountLine(std::string_view before, std::int64_t count) {
  return std::string(before) + std::to_string(count) + " 个结果。";
}

// What one run carries between its steps.
struct RunState {
  explicit RunState(const SearchRequest& request)
      : request(request), query(request.query), selection(request.selection), shown(request.shown) {
    shown.resize(selection.size());
  }

  const SearchRequest& request;
  const SearchQuery& query;
  // The keywords the written lines hold: kept for a list, to name those that found nothing.
  std::optional<FoundKeywords> found;
  std::string resultPath;
  std::unique_ptr<OutputFile> result;
  // The request's, without the result file itself.
  std::vector<std::string> selection;
  std::vector<std::string> shown;   // one a file of `selection`; empty: the file's name
  std::vector<std::int64_t> sizes;  // looked up once, for the progress total only
  std::int64_t progressTotal = 0;
  std::int64_t runTotal = 0;
  // Inputs not searched for what they are (a workbook, a PDF...): the run then did not see all.
  std::int64_t notSearched = 0;
  std::int64_t resultSizeAtStart = 0;  // the lines of earlier runs of this second
  // A stop came while auto looked at the files, before any was searched.
  bool stoppedBeforeScan = false;
  // The way into the result file, through the encoding the user chose: lines into a text file,
  // or records into the rows of a workbook.
  std::unique_ptr<ResultSink> lines;
  std::unique_ptr<WorkbookWriter> book;
  std::unique_ptr<WorkbookRecords> rows;
  std::unique_ptr<ResultEncoder> sink;

  bool Workbook() const { return request.resultFormat == ResultFormat::kWorkbook; }
};

// Beside the program when results can be written there, else in the user's documents folder
// (a program installed in a system folder or kept on a read-only medium).
std::string ResultFolder(Platform& platform, const std::string& appPath) {
  const std::string beside = appPath + std::string(kResultFolderName);
  if (platform.FolderWritable(beside)) return beside;
  return platform.DocumentsFolder() + std::string(kResultFolderName);
}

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

// The most runs of other programs that can hold result files of one second before this one.
constexpr int kMostNamesPerSecond = 1000;

// "<stamp>.csv" (or .xlsx) for the first run of a second; "<stamp> (2).csv", "(3)", ... for runs
// of other programs started in the same second.
std::string ResultName(const std::string& stamp, int number, ResultFormat format) {
  return stamp + (number == 1 ? std::string() : " (" + std::to_string(number) + ")") + "." +
         std::string(ResultFormatName(format));
}

// Opens the first result file of this second that no other program holds or wrote, setting `path`
// to it. Runs of this window hold their file only while they last, so they append to one text
// file; a workbook is finished whole when its run ends, so an earlier run's is never written to
// again and the run takes the next name.
std::unique_ptr<OutputFile> OpenFreeResultFile(Platform& platform, const std::string& folder,
                                               const std::string& stamp, ResultFormat format,
                                               std::string& path,
                                               const std::optional<IoError>& folderError) {
  for (int number = 1; number <= kMostNamesPerSecond; ++number) {
    path = folder + platform.PathSeparator() + ResultName(stamp, number, format);
    std::unique_ptr<OutputFile> file = OpenResultFile(platform, path, folderError);
    if (file && (format == ResultFormat::kCsv || file->Size() == 0)) return file;
  }
  throw IoError::ForPath(EBUSY, folder + platform.PathSeparator() + ResultName(stamp, 1, format));
}

// How every log line names the file at `path`: as `shown` gives it (a file of a dropped folder:
// its path below that folder), else by its name.
std::string ShownName(const std::string& path, const std::string& shown, char separator) {
  return shown.empty() ? NamePart(path, separator) : shown;
}

// The selection, each file named to the user as the log names it.
class LoggedFiles : public FileList {
 public:
  LoggedFiles(Platform& platform, const std::vector<std::string>& paths,
              const std::vector<std::string>& shown)
      : FileList(platform, paths), shown_(shown), separator_(platform.PathSeparator()) {}
  std::string ShownName(std::size_t index) const override {
    return lumvex::ShownName(Path(index), index < shown_.size() ? shown_[index] : "", separator_);
  }

 private:
  const std::vector<std::string>& shown_;
  char separator_;
};

// The encoding the user chose; auto is decided here, from the files to search, and the log says
// what it chose and why. A stop during that look is noted in the state: the run then stops before
// any line, with no word on the encoding.
ResultEncoding EncodingOfRun(RunObserver& observer, Platform& platform, RunState& state) {
  const ResultEncoding chosen = state.request.resultEncoding;
  if (chosen != ResultEncoding::kAuto) return chosen;
  LoggedFiles inputs(platform, state.selection, state.shown);
  const AutoEncodingChoice choice = ChooseAutoEncoding(inputs, [&observer, &state] {
    state.stoppedBeforeScan = !observer.KeepGoing();
    return !state.stoppedBeforeScan;
  });
  if (state.stoppedBeforeScan) return choice.encoding;
  const std::string cause = choice.cause ? inputs.ShownName(*choice.cause) : "";
  observer.AddLogLine(
      AutoEncodingNote(choice, cause, state.request.legacy.Name(), NoteReader::kWindow));
  return choice.encoding;
}

// The lines reach the result file in the encoding of the run; with the UTF-8 mark, only a file
// still empty gets it. A workbook's cells are text in UTF-8, whatever encoding is chosen for a
// text result.
void OpenLines(RunObserver& observer, Platform& platform, RunState& state) {
  OutputFile& result = *state.result;
  if (state.Workbook()) {
    state.book = std::make_unique<WorkbookWriter>(result);
    state.rows = std::make_unique<WorkbookRecords>(*state.book);
    state.sink = std::make_unique<ResultEncoder>(*state.rows, ResultEncoding::kUtf8,
                                                 state.request.legacy, [] { return false; });
    return;
  }
  state.lines = std::make_unique<ResultSink>(result);
  state.sink = std::make_unique<ResultEncoder>(
      *state.lines, EncodingOfRun(observer, platform, state), state.request.legacy,
      [&result] { return result.Size() == 0; });
  state.sink->Lay(state.request.layout, state.query);
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A folder dropped on the window may hold the result folder, and a run of the same second appends
// to the file an earlier one wrote there: that file is the one being written, never searched.
// Only entries of the result file's name are looked up (on Windows a lookup opens the file): a
// link to it under another name is not how a user comes to select it.
void LeaveOutOwnResult(RunObserver& observer, Platform& platform, RunState& state) {
  const std::optional<FileIdentity> own = platform.RegularFileIdentity(state.resultPath);
  if (!own) return;
  const std::string ownName = NamePart(state.resultPath, platform.PathSeparator());
  auto isOwn = [&](std::size_t index) {
    const std::string& path = state.selection[index];
    if (!SameIgnoringAsciiCase(NamePart(path, platform.PathSeparator()), ownName)) return false;
    const std::optional<FileIdentity> identity = platform.RegularFileIdentity(path);
    if (!identity || !(*identity == *own)) return false;
    observer.AddLogLine("跳过 " + ShownName(path, state.shown[index], platform.PathSeparator()) +
                        "：它是本次搜索的结果文件。");
    return true;
  };
  // The shown names go with their files.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < state.selection.size(); ++i) {
    if (isOwn(i)) continue;
    // A string moved onto itself is left unspecified.
    if (kept != i) {
      state.selection[kept] = std::move(state.selection[i]);
      state.shown[kept] = std::move(state.shown[i]);
    }
    ++kept;
  }
  state.selection.resize(kept);
  state.shown.resize(kept);
}

void LookUpSizes(Platform& platform, RunState& state) {
  for (const std::string& path : state.selection) {
    state.sizes.push_back(platform.FileSize(path));
    state.progressTotal += state.sizes.back();
  }
}

// An input refused for what it is: the log names it and says why, and the run counts it.
void NoteNotSearched(RunObserver& observer, RunState& state, const std::string& shown,
                     const UnsearchableFile& refused) {
  observer.AddLogLine(refused.Why(shown, Language::kChinese));
  ++state.notSearched;
}

// A keyword with a character the legacy code page cannot store never matches a line in that code
// page: the user with records in another one learns why nothing is found, and what to do. A list
// is told once, of its first such keyword.
void WarnOfUnstorable(RunObserver& observer, const CodePage& legacy, const SearchQuery& query) {
  for (const std::u16string& keyword : query.keywords) {
    const auto note = LegacyCodePageNote(legacy, keyword, NoteReader::kWindow);
    if (!note) continue;
    observer.AddLogLine(*note);
    return;
  }
}

// The observer's side of a search: the log lines, counts and progress of each file, reported on the
// calling thread as the output reaches it.
class RunReporter : public ScanListener {
 public:
  RunReporter(RunObserver& observer, RunState& state, const ScanSource& files)
      : observer_(observer), state_(state), files_(files) {
    for (const std::int64_t size : state.sizes) before_.push_back(before_.back() + size);
  }
  void EntryStarted(std::size_t index) override {
    observer_.AddLogLine("正在搜索 " + files_.ShownName(index));
  }
  void EntryFinished(std::size_t, std::int64_t matches) override {
    state_.runTotal += matches;
    finished_ += matches;
    observer_.AddLogLine(CountLine("搜索到 ", matches));
  }
  // An input refused for what it is is told and passed; any other failure ends the run.
  void EntryFailed(std::size_t index, std::int64_t, std::exception_ptr error) override {
    try {
      std::rethrow_exception(error);
    } catch (const UnsearchableFile& refused) {
      NoteNotSearched(observer_, state_, files_.ShownName(index), refused);
    }
  }
  bool KeepGoing(std::size_t index, std::int64_t scanned) override {
    const std::int64_t done = before_[std::min(index, before_.size() - 1)] + scanned;
    observer_.ShowProgress(std::min(done, state_.progressTotal), state_.progressTotal);
    return observer_.KeepGoing();
  }
  // The lines written of a file whose scan was stopped count as well.
  void Stopped(std::int64_t written) { state_.runTotal += written - finished_; }

 private:
  RunObserver& observer_;
  RunState& state_;
  const ScanSource& files_;
  std::vector<std::int64_t> before_{0};  // bytes of the entries before each one
  std::int64_t finished_ = 0;
};

// Goes through the selection; true when every entry was visited, false when the user stopped the
// run. How many workers it takes follows the sizes looked up for the progress (WorkerChoice).
bool SearchFiles(RunObserver& observer, Platform& platform, RunState& state) {
  if (state.query.Empty()) throw std::invalid_argument("The keyword is blank.");
  const CodePage& legacy = state.request.legacy;
  const ParallelOptions& parallel = state.request.parallel;
  WarnOfUnstorable(observer, legacy, state.query);
  if (state.query.Size() > 1 || state.request.listGiven) {
    observer.AddLogLine("关键字列表：共 " + std::to_string(state.query.Size()) + " 个关键字。");
  }
  const unsigned processors = parallel.workers == 0 ? platform.Processors() : parallel.workers;
  ParallelOptions options = parallel;
  options.workers = WorkerChoice::For(
      processors, std::vector<std::optional<std::int64_t>>(state.sizes.begin(), state.sizes.end()),
      parallel.pieces);
  options.scan.bufferSize = platform.ReadBlockSize(options.workers);
  const RecordLayout& layout = state.request.layout;
  options.scan.countLines = layout.withSource;
  options.scan.unitKeywords = layout.withSource;
  options.scan.header = layout.header;
  ParallelScan scan(state.query, legacy, options);
  LoggedFiles selection(platform, state.selection, state.shown);
  RunReporter reporter(observer, state, selection);
  // The encoder takes the lines; what it passes on is flushed from the result sink behind it.
  const ParallelResult result =
      scan.Run(selection, reporter, *state.sink, state.found ? &*state.found : nullptr);
  if (state.lines) state.lines->Flush();
  if (result.stopped) {
    reporter.Stopped(result.matches);
    observer.AddLogLine(std::string(kStoppedLine));
    return false;
  }
  observer.ShowProgress(state.progressTotal, state.progressTotal);
  return true;
}

// Closes the result file. A failed close may have lost lines, so it is reported unless an
// earlier failure already is. A workbook is finished first, also after a stop or a failure, so it
// opens with the rows that reached it (or is deleted when none did).
void CloseResult(RunState& state, std::exception_ptr& failure) {
  if (!state.result) return;
  try {
    if (state.book) state.book->Close();
    state.result->Close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  state.result.reset();
}

// What a failure says, for the log.
std::string MessageOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "未知错误";
  }
}

// Runs on every way out of a run. Only an empty result file is deleted, and only while this run
// still holds it: a run in the same second may have written lines there before this one started,
// and once closed the file may be another program's.
void CleanUp(RunObserver& observer, RunState& state, std::exception_ptr& failure) {
  if (state.result && !state.book) state.result->RemoveIfEmpty();  // one left is harmless
  CloseResult(state, failure);
  // The error box goes away once read: the log keeps what went wrong beside the files it names.
  if (failure) observer.AddLogLine("出错：" + MessageOf(failure));
  observer.CleanedUp();
  observer.AddLogLine("搜索结束！");
}

}  // namespace

void SearchRun::ReportUnmatched(const SearchQuery& query, const FoundKeywords& found,
                                std::int64_t notSearched) {
  for (const std::uint32_t k : found.Missing()) unmatched_.push_back(query.keywords[k]);
  observer_.AddLogLine(UnmatchedNote(query.Size(), unmatched_, NoteReader::kWindow));
  // A blacklist check must not take "found nowhere" for certain when some files were not read.
  if (notSearched > 0 && !unmatched_.empty()) {
    observer_.AddLogLine("这份名单不完整：没有搜索的文件里可能有这些关键字。");
  }
}

SearchRun::SearchRun(RunObserver& observer, Platform& platform, std::string appPath)
    : observer_(observer), platform_(platform), appPath_(std::move(appPath)) {}

void SearchRun::Execute(const SearchRequest& request) {
  runTotal_ = 0;
  RunState state(request);
  unmatched_.clear();
  if (state.query.Size() > 1) state.found.emplace(state.query.Size());
  std::exception_ptr failure;
  bool completed = false;
  try {
    const std::string folder = ResultFolder(platform_, appPath_);
    const std::optional<IoError> folderError = EnsureFolder(platform_, folder);
    const std::string stamp = FormatFileStamp(platform_.Now());
    state.result = OpenFreeResultFile(platform_, folder, stamp, request.resultFormat,
                                      state.resultPath, folderError);
    state.resultSizeAtStart = state.result->Size();
    LeaveOutOwnResult(observer_, platform_, state);
    LookUpSizes(platform_, state);
    OpenLines(observer_, platform_, state);
    if (state.stoppedBeforeScan) {
      observer_.AddLogLine(std::string(kStoppedLine));
    } else {
      completed = SearchFiles(observer_, platform_, state);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  runTotal_ = state.runTotal;
  resultPath_ = state.resultPath;
  // A failed file's lines before the failure stay too, and do not count: the file's size tells.
  resultKept_ = state.result && state.result->Size() > state.resultSizeAtStart;
  CleanUp(observer_, state, failure);
  // What a workbook keeps is known once it is finished: after a failure, fewer rows than written.
  if (state.book) resultKept_ = state.book->Rows() > 0;
  if (failure) {
    if (resultKept_) observer_.AddLogLine("出错前搜索到的结果已保留。");
  } else {
    observer_.AddLogLine(CountLine(completed ? "共搜索到 " : "停止前共搜索到 ", runTotal_));
    if (state.notSearched > 0) {
      observer_.AddLogLine("有 " + std::to_string(state.notSearched) +
                           " 个文件没有搜索，原因见上。");
    }
    // Only a search that went through every file can say which keywords are nowhere.
    if (completed && state.found) ReportUnmatched(state.query, *state.found, state.notSearched);
  }
  if (state.book) {
    for (const std::string& note : WorkbookLosses(*state.book)) observer_.AddLogLine(note);
  } else if (state.sink) {
    for (const std::string& note :
         ResultEncodingNotes(state.sink->Counts(), request.legacy.Name(), NoteReader::kWindow)) {
      observer_.AddLogLine(note);
    }
  }
  // Ended, stopped or failed, the user learns where the lines found are.
  if (resultKept_) observer_.AddLogLine(std::string(kResultFileLine) + resultPath_);
  if (failure) std::rethrow_exception(failure);
  if (completed && runTotal_ > 0) observer_.OpenResult(resultPath_);
}

}  // namespace lumvex
