#pragma once
// RecordFields: lays out, in a worker of a parallel scan, what goes before each result record
// written as it was read (RecordLayout): its source fields but for the line number, which only
// the writer knows, or a header's field names. It formats them with SourceFields, as the records
// written one by one are, and holds its own, so each worker keeps its fields without a lock.

#include <memory>
#include <string>
#include <string_view>

#include "engine/run/SourceFields.h"
#include "engine/scan/MatchSink.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"

namespace lumvex {

class RecordFields : public UnitFields {
 public:
  RecordFields(const RecordLayout& layout, const SearchQuery& query, const CodePage& legacy);

  // For a header, `lineAt` is where its own bytes begin.
  Laid Lay(LineEncoding encoding, const UnitOrigin& origin, std::string& out) override;

  // The character that ends each field before a record of the input `name`.
  static char Separator(const RecordLayout& layout, std::string_view name);
  // Whether a record (or a header) written as it was read loses a UTF-8 mark at its start: behind
  // the source fields it would be in mid-line, and a header is compared with the last one.
  static bool DropsMark(const RecordLayout& layout, bool header) {
    return header || layout.withSource;
  }

 private:
  RecordLayout layout_;
  std::unique_ptr<SourceFields> source_;  // with source fields
};

}  // namespace lumvex
