/*
 * Turns matching records into the rows of an .xlsx workbook. Lines go through rows_ into book_,
 * which writes to file_, and an IoError raised on the way leaves as an OutputError. A line is
 * started, written in pieces, then ended or abandoned. The run finishes with Close, which also
 * tells what Excel could not hold, or after a failure with CloseAfterFailure, which tells how many
 * rows were kept.
 */
#include "cli/WorkbookOutput.h"

#include <algorithm>
#include <cctype>

#include "cli/Diagnostics.h"
#include "cli/OutputError.h"
#include "engine/scan/IoError.h"
#include "engine/source/SourceKind.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

bool WorkbookOutput::Names(const std::string& path) {
  static constexpr std::string_view kEnding = ".xlsx";
  // A bare ".xlsx" is refused while "a.xlsx" passes; the check also keeps path.end() - 5 inside
  // the string.
  if (path.size() <= kEnding.size()) return false;
  return std::equal(
      kEnding.begin(), kEnding.end(), path.end() - kEnding.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Members are built in the order the class declares them: file_ must stand before book_, which
// takes *file_, and book_ before rows_.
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

// Records of one input follow one another: its kind is looked up when the input changes.
void WorkbookOutput::StartLine(LineEncoding encoding, const UnitOrigin& origin) {
  if (input_ != origin.input) {
    rows_.UseDelimiter(SourceKind::ForName(origin.name).delimiter);
    input_ = origin.input;
  }
  // A record file's header (--header) stands out as the header rows of Excel's own tables do.
  if (origin.header) rows_.NextIsHeader();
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
  // Reached only when the workbook closed without an IoError, since AsOutputError throws
  // otherwise.
  ReportLosses();
}

void WorkbookOutput::CloseAfterFailure() {
  try {
    // A further IoError here is reported, not thrown, so the message about the kept rows still
    // follows.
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
  // The two notes are independent: 3 cut cells and no dropped ones give one note, a run without
  // losses none.
  if (book_.CutCells() > 0) {
    const std::string n = std::to_string(book_.CutCells());
    ReportError(Localized("note: " + n +
                              " cells held more than the 32767 characters Excel holds in a cell "
                              "and were cut there",
                          "注意：有 " + n +
                              " 个单元格超过 Excel 一个单元格能放的 32767 个字符，"
                              "超出部分已截去。"));
  }
  if (book_.DroppedCells() > 0) {
    const std::string n = std::to_string(book_.DroppedCells());
    ReportError(Localized(
        "note: " + n + " cells lay past column XFD, the last Excel has, and were left out",
        "注意：有 " + n + " 个单元格在 Excel 的最后一列 XFD 之后，未写入。"));
  }
}

}  // namespace lumvex
