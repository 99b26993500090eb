#pragma once
// WorkbookOutput: lumvex-search's -o FILE.xlsx, the matching records as the rows of an Excel
// workbook (WorkbookWriter), each record cut into cells at its own file's delimiter, the file its
// origin names. A failed write (a full disk) still leaves a workbook that opens, holding the rows
// that reached the file, or no file when none did, and standard error says which; a search that
// found nothing leaves no file. What Excel cannot hold (a cell over 32,767 characters, past
// column XFD) is said after the search.

#include <memory>
#include <string>

#include "cli/ResultOutput.h"
#include "engine/run/OutputFile.h"
#include "engine/workbook_out/WorkbookRecords.h"
#include "engine/workbook_out/WorkbookWriter.h"

namespace lumvex {

class WorkbookOutput : public ResultOutput {
 public:
  // Whether `path` names a workbook (.xlsx in any letter case).
  static bool Names(const std::string& path);

  // `file` is empty, and named `path` in messages.
  WorkbookOutput(std::unique_ptr<OutputFile> file, std::string path);

  // All throw OutputError when writing fails.
  void StartLine(LineEncoding encoding, const UnitOrigin& origin) override;
  void Write(std::string_view bytes) override;
  void EndLine() override;
  void AbandonLine() override;
  void Flush() override {}
  void Close() override;
  void CloseAfterFailure() override;
  bool Empty() const override { return book_.Rows() == 0; }
  bool IsWorkbook() const override { return true; }

 private:
  template <typename Action>
  void AsOutputError(Action action);
  void ReportLosses() const;

  std::unique_ptr<OutputFile> file_;
  std::string path_;
  WorkbookWriter book_;
  WorkbookRecords rows_;
};

}  // namespace lumvex
