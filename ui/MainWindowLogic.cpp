#include "ui/MainWindowLogic.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/run/ResultEncodingNotes.h"
#include "engine/run/SearchRequest.h"
#include "engine/run/SearchRun.h"
#include "engine/text/ProgramLanguage.h"
#include "engine/text/UnsuitableCodePage.h"
#include "engine/text/Utf8.h"
#include "ui/KeywordListEditor.h"
#include "ui/KeywordListFile.h"

namespace lumvex {

bool Searching = false;

namespace {

// The tooltip of the file button names the chosen files up to this many, else counts them.
constexpr std::size_t kTooltipFileLimit = 10;
// A keyword longer than this (a pasted paragraph) is cut in the list button's tooltip.
constexpr std::size_t kTooltipKeywordUnits = 20;

std::vector<std::string> HelpLines() {
  return {"", "程序可一次从多个文本文件中搜索含有关键字的行。", "",
          "若搜索结果不为空，则保存并打开之。"};
}

bool HoldsLineBreak(const std::u16string& text) {
  return text.find_first_of(u"\r\n") != std::u16string::npos;
}

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The last character of UTF-8 text; 0 when there is none or it is no valid UTF-8.
char32_t LastCharacter(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return 0;
  std::u16string units;
  bool valid = true;
  Utf8::DecodeSome(text.substr(start - 1), true, units, valid);
  if (!valid || units.empty()) return 0;
  if (units.size() == 2 && units[0] >= 0xD800 && units[0] < 0xDC00) {
    return 0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (char32_t{units[1]} - 0xDC00);
  }
  return units[0];
}

// Chinese and Japanese text (ideographs, kana, their punctuation and full-width forms) ends a
// sentence with "。", not with a Latin full stop.
bool WrittenWithIdeographs(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// A keyword as the tooltip names it: cut when long, never inside a surrogate pair.
std::string TooltipKeyword(const std::u16string& keyword) {
  if (keyword.size() <= kTooltipKeywordUnits) return Utf8::Encode(keyword).value_or("?");
  std::size_t cut = kTooltipKeywordUnits - 1;
  if (keyword[cut - 1] >= 0xD800 && keyword[cut - 1] < 0xDC00) --cut;
  return Utf8::Encode(std::u16string_view(keyword).substr(0, cut)).value_or("?") + "…";
}

std::string NameOf(const std::string& path, char separator) {
  const std::size_t slash = path.find_last_of(separator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

MainWindowLogic::MainWindowLogic(WindowView& view, Platform& platform, WindowServices services)
    : view_(view),
      platform_(platform),
      services_(std::move(services)),
      log_([this] { return platform_.Now(); }, HelpLines()) {
  if (!services_.milliseconds) services_.milliseconds = SteadyMilliseconds;
  log_.SetListener(this);
  // The window is Chinese, and so are the errors the engine and the platform make up for its
  // error box and log (the system's own texts come in the system's language).
  SetProgramLanguage(Language::kChinese);
}

MainWindowLogic::~MainWindowLogic() { log_.SetListener(nullptr); }

void MainWindowLogic::FormCreate(std::string appPath) {
  appPath_ = std::move(appPath);
  RestorePlace();
  ShowResultEncodings();
  ShowResultFormats();
  ShowBoxes();
  view_.ClearLog();
  const std::deque<std::string>& lines = log_.Lines();
  view_.AppendLogLines({lines.begin(), lines.end()});
  ShowKeywordCount();
}

void MainWindowLogic::btnSelectClick() {
  if (std::optional<std::vector<std::string>> chosen = view_.ChooseFiles()) {
    ReplaceSelection(std::move(*chosen));
  }
}

void MainWindowLogic::btnSearchClick() {
  // The button reads 停止 whenever a run is going on; this branch runs nested inside it.
  if (!Idle()) {
    if (!WithinDoubleClickOfStart()) RequestStop();
    return;
  }
  if (selection_.empty()) {
    view_.ShowMessage("请选择文件！");
    return;
  }
  // A paste the field was not told of still becomes the list it is.
  TakeFieldLinesIntoList();
  if (Query().Empty()) {
    view_.ShowMessage("请输入关键字！");
    return;
  }
  startedAt_ = services_.milliseconds();
  EnterPhase(Phase::kRunning);
  lumvex::Searching = true;
  Search();
  if (closeRequested_) {
    closeRequested_ = false;
    KeepPlace();
    view_.CloseWindow();
    return;
  }
  view_.FocusKeyword();
}

void MainWindowLogic::Search() {
  running_ = true;
  logShownAt_.reset();
  progressShownAt_.reset();
  view_.SetProgress(0);
  view_.SetProgressVisible(true);
  std::optional<std::string> failure;
  std::optional<SearchRun> run;
  try {
    SearchRequest request(Query(), selection_, LegacyCodePage());
    request.shown = shown_;
    request.layout.withSource = view_.WithSourceChecked();
    request.layout.header = view_.HeaderChecked();
    request.resultEncoding = resultEncoding_;
    request.listGiven = ListGiven();
    request.resultFormat = resultFormat_;
    run.emplace(static_cast<RunObserver&>(*this), platform_, appPath_);
    run->Execute(request);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (run && run->ResultKept()) result_ = run->ResultPath();
  unmatched_ = run ? run->Unmatched() : std::vector<std::u16string>{};
  running_ = false;
  FlushLog();
  view_.SetProgressVisible(false);
  // A run goes back to idle when it has cleaned up; this covers a failure before it began.
  if (!Idle()) EnterPhase(Phase::kIdle);
  if (failure) {
    view_.ShowError(Utf8::Displayable(ErrorBoxText(*failure)));
  }
}

void MainWindowLogic::EscapePressed() {
  if (!Idle()) RequestStop();
}

bool MainWindowLogic::CloseRequested() {
  if (Idle()) {
    KeepPlace();
    return true;
  }
  // Closing during a run stops it as the Stop button would; the window closes once the run has
  // cleaned up (the result file closed, and kept when it holds lines).
  RequestStop();
  closeRequested_ = true;
  return false;
}

bool MainWindowLogic::TakeFiles(const std::vector<std::string>& paths) {
  if (!Idle()) return false;
  std::vector<std::string> files;
  // A folder's files are named by their paths below it, as the command line names them.
  std::vector<std::string> shown;
  for (const std::string& path : paths) {
    if (services_.searchableFilesIn && platform_.DirectoryExists(path)) {
      const SearchableFiles inside = services_.searchableFilesIn(path);
      for (const std::string& file : inside.files) {
        files.push_back(file);
        shown.push_back(SearchableFiles::Below(path, file, platform_.PathSeparator()));
      }
      for (const SearchableFiles::Unreadable& folder : inside.unreadable) {
        AddLogLine("文件夹 " + folder.folder + " 无法读取（" + folder.reason +
                   "），其中的文件不会被搜索。");
      }
    } else {
      files.push_back(path);
      shown.emplace_back();
    }
  }
  if (files.empty()) return false;
  ReplaceSelection(std::move(files), std::move(shown));
  return true;
}

void MainWindowLogic::btnListClick() {
  if (!Idle()) return;
  std::optional<KeywordFileText> loaded;
  const KeywordListEditor editor(
      IgnoreCase(), [this, &loaded](const std::string& path, ListHeader header) {
        KeywordListText list = KeywordListFile::Read(platform_, path, LegacyCodePage(), header);
        loaded = list.keywords;
        return list;
      });
  if (std::optional<std::u16string> list = view_.EditKeywordList(list_, editor)) {
    list_ = std::move(*list);
    if (loaded) listReadings_ = std::move(*loaded);
    ShowKeywordCount();
  }
}

void MainWindowLogic::KeywordEdited() {
  if (!TakeFieldLinesIntoList()) ShowKeywordCount();
}

void MainWindowLogic::IgnoreCaseToggled() { ShowKeywordCount(); }

// Several lines in the keyword field (a column pasted from a spreadsheet): as one keyword they
// could never match, since no line of a file holds a line break, so they are the list they look
// like. They join the list rather than replace it: the field's keyword and the list are searched
// together, and so they still are. A single keyword with a line break at an end stays, trimmed
// at the search as before.
bool MainWindowLogic::TakeFieldLinesIntoList() {
  const std::u16string lines = SearchQuery::Trim(view_.KeywordText());
  if (!HoldsLineBreak(lines)) return false;
  SearchQuery pasted;
  pasted.ignoreCase = IgnoreCase();
  pasted.AddLines(lines);
  if (!list_.empty() && list_.back() != u'\n' && list_.back() != u'\r') list_ += u'\n';
  list_ += lines;
  view_.SetKeywordText(u"");
  AddLogLine("关键字有多行：已将这 " + std::to_string(pasted.Size()) +
             " 个关键字移入关键字列表（每行一个）。");
  ShowKeywordCount();
  return true;
}

// Called at every keystroke in the field: the list is taken apart once, and the field's keyword
// (never several lines here: those have joined the list) is counted with it, as the search takes
// them together.
void MainWindowLogic::ShowKeywordCount() {
  SearchQuery query;
  query.ignoreCase = IgnoreCase();
  query.AddLines(list_);
  if (query.Empty()) {
    view_.SetListCaption(WindowTexts::kListCaption);
    view_.SetListTooltip(WindowTexts::kListTooltip);
    return;
  }
  query.AddLines(view_.KeywordText());
  view_.SetListCaption("列表(" + std::to_string(query.Size()) + ")");
  view_.SetListTooltip(ListTooltip(query.keywords));
}

// A list is given when its lines hold a keyword, even one alone: the log then counts what is
// searched, so that a keyword typed after a list search is not taken for the whole search.
bool MainWindowLogic::ListGiven() const {
  SearchQuery list;
  list.AddLines(list_);
  return !list.Empty();
}

std::string MainWindowLogic::ListTooltip(const std::vector<std::u16string>& keywords) {
  std::string named;
  for (std::size_t i = 0; i < keywords.size() && i < kTooltipKeywords; ++i) {
    if (i > 0) named += "、";
    named += TooltipKeyword(keywords[i]);
  }
  if (keywords.size() > kTooltipKeywords) named += " 等 " + std::to_string(keywords.size()) + " 个";
  return WindowTexts::kListKeywordsTooltip + named + "\n" + WindowTexts::kListTooltip;
}

// A place kept by another version, or one no screen shows any more (a monitor removed), leaves
// the window at its designed size and placement.
void MainWindowLogic::RestorePlace() {
  const std::optional<std::string> saved = LoadSetting(kWindowPlaceSetting);
  const std::optional<WindowPlace> place = saved ? WindowPlace::Parse(*saved) : std::nullopt;
  if (!place) return;
  const std::vector<LayoutRect> screens = view_.ScreenAreas();
  if (const std::optional<WindowPlace> fitted = place->FittedTo(screens)) view_.MoveTo(*fitted);
}

void MainWindowLogic::KeepPlace() { SaveSetting(kWindowPlaceSetting, view_.Place().Text()); }

void MainWindowLogic::CopyUnmatched() {
  std::vector<std::string> lines;
  for (const std::u16string& keyword : unmatched_) {
    lines.push_back(Utf8::Encode(keyword).value_or("?"));
  }
  if (!lines.empty()) view_.CopyLines(lines);
}

// A choice kept by another version of the program, or one the window does not offer (the command
// line's utf-8), leaves the default.
void MainWindowLogic::ShowResultEncodings() {
  const std::optional<std::string> saved = LoadSetting(kResultEncodingSetting);
  const std::optional<ResultEncoding> named = saved ? ResultEncodingNamed(*saved) : std::nullopt;
  std::vector<std::string> entries;
  int chosen = 0;
  for (const ResultEncoding encoding : kResultEncodings) {
    if (named == encoding) {
      chosen = static_cast<int>(entries.size());
      resultEncoding_ = encoding;
    }
    entries.push_back(ResultEncodingLabel(encoding, CodePageName()));
  }
  view_.ShowResultEncodings(entries, chosen);
}

void MainWindowLogic::ResultEncodingChosen(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kResultEncodings))) return;
  resultEncoding_ = kResultEncodings[index];
  SaveSetting(kResultEncodingSetting, std::string(ResultEncodingName(resultEncoding_)));
}

void MainWindowLogic::ShowResultFormats() {
  const std::optional<std::string> saved = LoadSetting(kResultFormatSetting);
  const std::optional<ResultFormat> named = saved ? ResultFormatNamed(*saved) : std::nullopt;
  resultFormat_ = named.value_or(ResultFormat::kCsv);
  view_.ShowResultFormats({WindowTexts::kFormatCsv, WindowTexts::kFormatWorkbook},
                          resultFormat_ == ResultFormat::kWorkbook ? 1 : 0);
}

void MainWindowLogic::ResultFormatChosen(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kResultFormats))) return;
  resultFormat_ = kResultFormats[index];
  SaveSetting(kResultFormatSetting, std::string(ResultFormatName(resultFormat_)));
}

void MainWindowLogic::ShowBoxes() {
  view_.SetWholeCellChecked(SavedBox(kWholeCellSetting));
  view_.SetWithSourceChecked(SavedBox(kWithSourceSetting));
  view_.SetHeaderChecked(SavedBox(kHeaderSetting));
}

// A box is kept as "1" ticked, "0" not; anything else (nothing kept) leaves it clear.
bool MainWindowLogic::SavedBox(const char* setting) const { return LoadSetting(setting) == "1"; }

void MainWindowLogic::SaveBox(const char* setting, bool checked) {
  SaveSetting(setting, checked ? "1" : "0");
}

// Without a settings service (tests, a build that keeps nothing) nothing is kept or found.
std::optional<std::string> MainWindowLogic::LoadSetting(const char* name) const {
  return services_.loadSetting ? services_.loadSetting(name) : std::nullopt;
}

void MainWindowLogic::SaveSetting(const char* name, const std::string& value) {
  if (services_.saveSetting) services_.saveSetting(name, value);
}

void MainWindowLogic::WholeCellToggled() { SaveBox(kWholeCellSetting, view_.WholeCellChecked()); }

void MainWindowLogic::WithSourceToggled() {
  SaveBox(kWithSourceSetting, view_.WithSourceChecked());
}

void MainWindowLogic::HeaderToggled() { SaveBox(kHeaderSetting, view_.HeaderChecked()); }

bool MainWindowLogic::HasResult() { return result_ && platform_.FileExists(*result_); }

std::string MainWindowLogic::OpenResultText() {
  if (!HasResult()) return WindowTexts::kOpenResultText;
  return std::string(WindowTexts::kOpenResultText) + "（" +
         Utf8::Displayable(NameOf(*result_, platform_.PathSeparator())) + "）";
}

void MainWindowLogic::OpenResultFile() {
  if (HasResult()) OpenForUser(*result_);
}

// A workbook goes to the spreadsheet the system opens workbooks with; a text result to the
// plain-text editor, where a .csv would otherwise open in a spreadsheet that mangles its numbers.
void MainWindowLogic::OpenForUser(const std::string& path) {
  if (NamesWorkbook(path)) {
    platform_.OpenWithDefaultProgram(path);
  } else {
    platform_.OpenInTextEditor(path);
  }
}

void MainWindowLogic::ShowResultFolder() {
  if (HasResult() && services_.showInFolder) services_.showInFolder(*result_);
}

void MainWindowLogic::ReplaceSelection(std::vector<std::string> paths,
                                       std::vector<std::string> shown) {
  selection_ = std::move(paths);
  shown_ = std::move(shown);
  view_.SetSelectTooltip(SelectionTooltip(selection_));
}

// The second click of a double-click on 搜索 lands on 停止: it is not meant as a stop.
bool MainWindowLogic::WithinDoubleClickOfStart() const {
  return services_.milliseconds() - startedAt_ < view_.DoubleClickMilliseconds();
}

void MainWindowLogic::RequestStop() {
  lumvex::Searching = false;
  EnterPhase(Phase::kStopping);
}

// The encoding of a run's result is settled when it starts: the choice goes with the file button.
void MainWindowLogic::EnterPhase(Phase phase) {
  phase_ = phase;
  switch (phase) {
    case Phase::kIdle:
      view_.SetSelectEnabled(true);
      view_.SetResultEncodingEnabled(true);
      view_.SetResultFormatEnabled(true);
      view_.SetKeywordEnabled(true);
      view_.SetSearchCaption(WindowTexts::kSearchCaption);
      view_.SetSearchEnabled(true);
      break;
    case Phase::kRunning:
      view_.SetSelectEnabled(false);
      view_.SetResultEncodingEnabled(false);
      view_.SetResultFormatEnabled(false);
      view_.SetKeywordEnabled(false);
      view_.SetSearchCaption(WindowTexts::kStopCaption);  // enabled: the same button stops the run
      break;
    case Phase::kStopping:
      view_.SetSearchEnabled(false);
      break;
  }
}

std::string MainWindowLogic::ErrorBoxText(std::string message) {
  for (const std::string_view end : {"。", "！", "？", "．"}) {
    if (EndsWith(message, end)) return message;
  }
  if (WrittenWithIdeographs(LastCharacter(message))) return message + "。";
  // Every byte of a multi-byte UTF-8 character is above '.', as the character itself is.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::string MainWindowLogic::SelectionTooltip(const std::vector<std::string>& paths) {
  if (paths.size() > kTooltipFileLimit) return std::to_string(paths.size()) + " 个文件";
  std::string text;
  for (const std::string& path : paths) {
    if (!text.empty()) text += '\n';
    text += Utf8::Displayable(path);
  }
  return text;
}

std::string MainWindowLogic::CodePageName() const {
  return services_.codePageName ? services_.codePageName() : "CP1252";
}

const CodePage& MainWindowLogic::LegacyCodePage() {
  if (!legacy_) {
    const std::string name = CodePageName();
    try {
      // An empty name would make iconv pick the locale's character set behind our back.
      if (name.empty()) throw std::invalid_argument("empty code page name");
      legacy_ = services_.openCodePage ? services_.openCodePage(name) : CodePage::Open(name);
    } catch (const UnsuitableCodePage&) {
      throw std::runtime_error("编码 " + name +
                               " 不能用作旧代码页：它不以 ASCII 字节存放回车、换行和英文字母"
                               "（可用 LUMVEX_ENCODING 指定，例如 GBK、BIG5、CP1252）");
    } catch (const std::invalid_argument&) {
      throw std::runtime_error("未知的编码：" + name +
                               "（可用 LUMVEX_ENCODING 指定，例如 GBK、BIG5、CP1252）");
    }
  }
  return *legacy_;
}

SearchQuery MainWindowLogic::Query() const {
  SearchQuery query =
      SearchRequest::QueryOf(view_.KeywordText(), list_, IgnoreCase(), listReadings_);
  query.wholeCell = view_.WholeCellChecked();
  return query;
}

bool MainWindowLogic::IgnoreCase() const { return view_.IgnoreCaseChecked(); }

void MainWindowLogic::PumpEvents() {
  // Showing each line as it comes costs more than the scan of a small file: lines are shown in
  // batches, often enough to look live.
  if (RefreshDue(logShownAt_)) FlushLog();
  view_.PumpEvents();
}

// A click on Stop, Escape or a close request inside the pump clears Searching.
bool MainWindowLogic::KeepGoing() {
  PumpEvents();
  return lumvex::Searching;
}

void MainWindowLogic::CleanedUp() { EnterPhase(Phase::kIdle); }

// A file's name may hold bytes that are no UTF-8 (Linux names are bytes): shown replaced.
void MainWindowLogic::AddLogLine(const std::string& message) {
  log_.AddLogLine(Utf8::Displayable(message));
}

void MainWindowLogic::OpenResult(const std::string& path) { OpenForUser(path); }

void MainWindowLogic::ShowProgress(std::int64_t scanned, std::int64_t total) {
  // Repainting on every report would cost more than the scan itself on fast disks.
  if (!RefreshDue(progressShownAt_)) return;
  const double fraction = total > 0 ? static_cast<double>(scanned) / static_cast<double>(total) : 0;
  view_.SetProgress(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
}

bool MainWindowLogic::RefreshDue(std::optional<std::int64_t>& last) {
  const std::int64_t now = services_.milliseconds();
  if (last && now - *last < kRefreshMs) return false;
  last = now;
  return true;
}

void MainWindowLogic::OnCleared() {
  pendingLines_.clear();
  clearPending_ = true;
  if (!running_) FlushLog();
}

void MainWindowLogic::OnAppended(const std::string& line) {
  pendingLines_.push_back(line);
  if (!running_) FlushLog();
}

void MainWindowLogic::FlushLog() {
  if (clearPending_) view_.ClearLog();
  clearPending_ = false;
  if (pendingLines_.empty()) return;
  view_.AppendLogLines(pendingLines_);
  pendingLines_.clear();
}

}  // namespace lumvex
