#pragma once
// SourceFields: the three fields that put a result record back where it came from, written
// before it: the file as the log names it, the position (the record's first line in its file,
// or sheet!row for a workbook's row) and the keywords the record holds, joined by 、 in the
// list's order. Each is quoted as RFC 4180 asks when it holds a quote, the separator or a line
// break, so that a spreadsheet reads them as three cells, and written in UTF-8 or in the legacy
// code page, as the record after them is. A common keyword writes them for most records, so what
// stays the same from record to record (the file's field, the keywords' field) is made once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scan/MatchSink.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"
#include "engine/text/LegacyEncoder.h"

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
  SourceFields(const SearchQuery& query, const CodePage& legacy);
  ~SourceFields();

  // Appends to `out` the fields of the record `origin` tells of, each followed by `separator`,
  // in `encoding`.
  void Of(const UnitOrigin& origin, char separator, LineEncoding encoding, std::string& out);
  // The same fields with the line number left out (a worker of a parallel scan does not know the
  // lines before its piece): answers where in `out` it goes, which Line then fills in. Only for
  // a unit of a text file, whose position is its line.
  std::size_t AllButLine(const UnitOrigin& origin, char separator, LineEncoding encoding,
                         std::string& out);
  static void Line(std::int64_t line, std::string& out);
  // The same at `out`, which has room for kLineRoom characters; answers where it ends.
  static constexpr std::size_t kLineRoom = 20;
  static char* Line(std::int64_t line, char* out);
  // The fields' names, for a header, each followed by `separator`, in `encoding`.
  std::string Names(char separator, LineEncoding encoding);

 private:
  // A field as written: in UTF-8 and in the legacy code page, each followed by the separator.
  struct Field {
    std::string utf8;
    std::string legacy;
    const std::string& In(LineEncoding encoding) const {
      return encoding == LineEncoding::kUtf8 ? utf8 : legacy;
    }
  };
  Field Make(const std::string& text, char separator);
  // Make the fields that are kept from record to record again where they differ.
  void Refresh(const UnitOrigin& origin, char separator);
  // Make the file's and the keywords' fields again, for a record whose differ from the last's.
  void Name(const UnitOrigin& origin, char separator);
  void Held(const UnitOrigin& origin, char separator);

  std::unique_ptr<LegacyEncoder> encoder_;
  std::vector<std::string> keywords_;  // the query's keywords in UTF-8
  // The last file's and the last keywords' fields, with what they were made for.
  Field name_;
  std::size_t nameInput_ = 0;
  char nameSeparator_ = 0;
  bool nameKnown_ = false;
  Field held_;  // with the separator before it
  std::vector<std::uint32_t> heldKeywords_;
  char heldSeparator_ = 0;
  bool heldKnown_ = false;
};

}  // namespace lumvex
