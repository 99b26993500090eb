#pragma once
// WorkbookSink: the matching records as rows of a workbook. A record is cut into cells at its
// file's delimiter (a comma for .csv, a tab for .tsv) by the rules the scan cut it by: a field
// that begins with '"' is quoted, '""' in it stands for one quote, line breaks and delimiters in
// it belong to the cell, and text after its closing quote is kept as Excel keeps it; a quote
// anywhere else is an ordinary character. A quote that does not close within the record (or
// within 512 KiB, longer than any field the scan takes for one) opens no field: the record's
// remaining text is cut at delimiters alone, as the scan took it. A line of any other file is
// one cell. The bytes must be UTF-8: a ResultEncoder writing UTF-8 stands in front.
//
// A record cut short (its file shrank, a stop while it was copied) is ended as it stands: a row
// written cannot be taken back out of the deflate stream.

#include <string>
#include <string_view>

#include "engine/scan/MatchSink.h"
#include "engine/workbook_out/WorkbookWriter.h"

namespace lumvex {

class WorkbookSink : public MatchSink {
 public:
  explicit WorkbookSink(WorkbookWriter& book) : book_(book) {}

  // The records that follow are cut at `delimiter`; 0: they are lines, one cell each.
  void UseDelimiter(char delimiter) { delimiter_ = delimiter; }
  // The next record is a header row (bold).
  void NextIsHeader() { nextHeader_ = true; }

  // All throw IoError from the workbook's file.
  void StartLine(LineEncoding encoding, const UnitOrigin& origin) override;
  void Write(std::string_view bytes) override;
  void EndLine() override;
  void AbandonLine() override { EndLine(); }

 private:
  // Quoted text longer than this is no field: the scan ends a field at 128 KiB of its file's
  // bytes, which take at most three times as many in UTF-8.
  static constexpr std::size_t kLongestQuoted = 512 << 10;

  enum class State { kFieldStart, kPlain, kQuoted, kQuoteInQuoted };

  void Plain(std::string_view& bytes);
  void Quoted(std::string_view& bytes);
  void EndField();
  void GiveUpQuote();

  WorkbookWriter& book_;
  char delimiter_ = ',';
  bool nextHeader_ = false;
  bool inRecord_ = false;
  State state_ = State::kFieldStart;
  bool quotesEnded_ = false;  // a quote failed to close: the record's fields are quoted no more
  std::string quoted_;        // the open quoted field's bytes as written, its quotes included
};

}  // namespace lumvex
