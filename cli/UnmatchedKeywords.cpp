#include "cli/UnmatchedKeywords.h"

#include "cli/Diagnostics.h"
#include "cli/SearchCommand.h"
#include "engine/run/UnmatchedNote.h"
#include "engine/scan/IoError.h"
#include "engine/text/ProgramLanguage.h"
#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

// What takes the place of a keyword UTF-8 cannot hold (none of the ways keywords are read gives
// one): U+FFFD.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string Utf8Of(const std::u16string& keyword) {
  return Utf8::Encode(keyword).value_or(std::string(kReplacement));
}

}  // namespace

UnmatchedKeywords::UnmatchedKeywords(ToolEnvironment& environment, const SearchQuery& query,
                                     const std::optional<std::string>& path)
    : query_(query), found_(query.Size() > 1 ? query.Size() : 0), path_(path) {
  if (path_) file_ = environment.OpenEmptied(*path_);
}

std::vector<std::u16string> UnmatchedKeywords::Unmatched(int status) const {
  if (query_.Size() == 1) {
    if (status == SearchCommand::kMatched) return {};
    return {query_.keywords.front()};
  }
  std::vector<std::u16string> unmatched;
  for (const std::uint32_t k : found_.Missing()) unmatched.push_back(query_.keywords[k]);
  return unmatched;
}

int UnmatchedKeywords::Report(int status) {
  if (status == SearchCommand::kError) {
    Abandon();
    return status;
  }
  const std::vector<std::u16string> unmatched = Unmatched(status);
  if (query_.Size() > 1)
    ReportError(UnmatchedNote(query_.Size(), unmatched, NoteReader::kCommandLine));
  if (!file_) return status;
  try {
    Write(unmatched);
  } catch (const IoError& e) {
    ReportError(e.what());
    return SearchCommand::kError;
  }
  return status;
}

// UTF-8 holds every keyword whatever file it came from, and Notepad on Windows 10 and 11 opens it
// as such; CR LF ends each line so that older Notepads show one keyword a line too. No mark: the
// file serves as a keyword file again (-f) for this program and for grep alike.
void UnmatchedKeywords::Write(const std::vector<std::u16string>& unmatched) {
  for (const std::u16string& keyword : unmatched) {
    file_->Write(Utf8Of(keyword));
    file_->Write("\r\n");
  }
  file_->Close();
}

void UnmatchedKeywords::Abandon() {
  if (!file_) return;
  file_->RemoveIfEmpty();
  try {
    file_->Close();
  } catch (const IoError&) {
  }
  ReportError(ProgramLanguage() == Language::kChinese
                  ? "没有搜索到结果的关键字未写入 " + *path_ +
                        "：有的输入没有读完，没读到的部分里可能有这些关键字。"
                  : "the keywords that found nothing are not written to " + *path_ +
                        ": not every input was read to its end, and what was not read may hold "
                        "them");
}

}  // namespace lumvex
