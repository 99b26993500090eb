#pragma once
// WorkbookRecords: the matching records of a search as the rows of a workbook, each record cut
// into cells at its own file's delimiter (a comma for .csv, a tab for .tsv, none for a line of
// text), as SourceKind tells it from the file's name. The records of one input follow one
// another, so the kind is looked up only when the input changes. The bytes must be UTF-8.

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/scan/MatchSink.h"
#include "engine/workbook_out/WorkbookSink.h"
#include "engine/workbook_out/WorkbookWriter.h"

namespace lumvex {

class WorkbookRecords : public MatchSink {
 public:
  explicit WorkbookRecords(WorkbookWriter& book) : rows_(book) {}

  // All throw IoError from the workbook's file.
  void StartLine(LineEncoding encoding, const UnitOrigin& origin) override;
  void Write(std::string_view bytes) override { rows_.Write(bytes); }
  void EndLine() override { rows_.EndLine(); }
  void AbandonLine() override { rows_.AbandonLine(); }

 private:
  WorkbookSink rows_;
  // The input whose delimiter the sink cuts at; none before the first record.
  std::optional<std::size_t> input_;
};

}  // namespace lumvex
