#include "cli/WorkbookOutput.h"

#include "cli/Diagnostics.h"
#include "cli/OutputError.h"
#include "engine/run/ResultFormat.h"
#include "engine/scan/IoError.h"
#include "engine/text/ProgramLanguage.h"
#include "engine/workbook_out/WorkbookLosses.h"

namespace lumvex {

bool WorkbookOutput::Names(const std::string& path) { return NamesWorkbook(path); }

WorkbookOutput::WorkbookOutput(std::unique_ptr<OutputFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)), book_(*file_), rows_(book_) {}

template <typename Action>
void WorkbookOutput::AsOutputError(Action action) {
  try {
    action();
  } catch (const IoError& e) {
    throw OutputError(e, false);
  }
}

void WorkbookOutput::StartLine(LineEncoding encoding, const UnitOrigin& origin) {
  AsOutputError([&] { rows_.StartLine(encoding, origin); });
}

void WorkbookOutput::Write(std::string_view bytes) {
  AsOutputError([&] { rows_.Write(bytes); });
}

void WorkbookOutput::EndLine() {
  AsOutputError([&] { rows_.EndLine(); });
}

void WorkbookOutput::AbandonLine() {
  AsOutputError([&] { rows_.AbandonLine(); });
}

void WorkbookOutput::Close() {
  AsOutputError([&] { book_.Close(); });
  ReportLosses();
}

void WorkbookOutput::CloseAfterFailure() {
  try {
    book_.Close();
  } catch (const IoError& e) {
    ReportError(e.what());
  }
  const std::string rows = std::to_string(book_.Rows());
  if (book_.Rows() > 0) {
    ReportError(path_ +
                std::string(Localized(": the workbook keeps the first " + rows + " rows written",
                                      "：工作簿保留了写入的前 " + rows + " 行")));
  } else {
    ReportError(path_ + std::string(Localized(": no row could be kept; the file was removed",
                                              "：没有能保留的行，文件已删除")));
  }
}

void WorkbookOutput::ReportLosses() const {
  for (const std::string& note : WorkbookLosses(book_)) ReportError(note);
}

}  // namespace lumvex
