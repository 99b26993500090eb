#pragma once
// SourceFields: the three fields that put a result record back where it came from, written
// before it: the file as the log names it, the position (the record's first line in its file,
// or sheet!row for a workbook's row) and the keywords the record holds, joined by 、 in the
// list's order. They are UTF-8 text here, each quoted as RFC 4180 asks when it holds a quote, the
// separator or a line break, so that a spreadsheet reads them as three cells.

#include <string>
#include <vector>

#include "engine/scan/MatchSink.h"
#include "engine/scan/SearchQuery.h"

namespace lumvex {

// How result records are laid out beyond their own bytes.
struct RecordLayout {
  bool withSource = false;  // each record preceded by its SourceFields
  // A record file's first record written before the file's first match, unless it is the same
  // as the header written last.
  bool header = false;
  // The fields end in the record's own delimiter (a workbook that cuts rows at it) rather than a
  // comma (a CSV result, which a spreadsheet cuts at commas whatever the records hold).
  bool recordDelimiter = false;

  bool Plain() const { return !withSource && !header; }
};

class SourceFields {
 public:
  explicit SourceFields(const SearchQuery& query);

  // The fields of the record `origin` tells of, each followed by `separator`.
  std::string Of(const UnitOrigin& origin, char separator) const;
  // The fields' names, for a header, each followed by `separator`.
  static std::string Names(char separator);

 private:
  std::vector<std::string> keywords_;  // the query's keywords in UTF-8
};

}  // namespace lumvex
