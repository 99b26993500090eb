#pragma once
// KeywordListText: the keywords of a list kept in a file, read by one set of rules for the
// window's list editor and lumvex-search's -f alike. The file's kind (SourceKind: its name and
// first bytes) says how:
// - a workbook (.xlsx, .xlsm): the first sheet's first column, the cells as the search shows them;
// - a .csv or .tsv: the first field of every record, split at commas or tabs, a field quoted as
//   Excel writes one holding the delimiter, a quote or a line break ("" for a quote);
// - any other text: every line whole, or its first field at the caller's plain delimiter (the
//   window splits Excel's "Unicode text" at tabs).
// The text of a .csv, .tsv or other text file is decoded as KeywordFileText says. In a workbook,
// .csv or .tsv the first row is a header (the column's title: "姓名", "手机号"): it is set apart,
// and the caller says whether it stays a keyword. A file of any other kind (an old workbook, a
// PDF...) is refused as an UnsearchableFile naming it, as the search refuses it.

#include <string>
#include <string_view>

#include "engine/text/CodePage.h"
#include "engine/text/KeywordFileText.h"

namespace lumvex {

enum class ListHeader { kSkip, kKeep };

struct KeywordListText {
  // The keywords one a line, in one or two readings (KeywordFileText), without the header row
  // unless it is kept.
  KeywordFileText keywords;
  // Whether the file's kind has a header row, and the row's first field (empty when it has none).
  bool hasHeader = false;
  std::u16string header;

  // The first field of each line of `text`, one a line. Fields end at `delimiter` (0: the line is
  // the field); a field that opens with a quote ends at the next lone quote, "" inside standing
  // for one quote. A quote that never closes is an ordinary character.
  static std::u16string FirstColumn(std::u16string_view text, char16_t delimiter);

  // The list in the file named `name` (its kind's endings matter) holding `bytes`. Throws
  // UnsearchableFile for a kind that is no list, naming the file `name`.
  static KeywordListText Read(const std::string& name, std::string_view bytes,
                              const CodePage& legacy, ListHeader header,
                              char16_t plainDelimiter = 0);
};

}  // namespace lumvex
