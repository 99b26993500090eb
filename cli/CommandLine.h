#pragma once
// CommandLine: the arguments of lumvex-search, "[OPTION...] KEYWORD [FILE...]" or, with a keyword
// list, "[OPTION...] -e KEYWORD | -f FILE ... [FILE...]", taken apart without judging them further
// (keywords are still the raw UTF-8 arguments, keyword files are not read yet; the output encoding
// is one of its names). No FILE means standard input, "-".

#include <optional>
#include <string>
#include <vector>

#include "engine/run/ResultEncoding.h"
#include "engine/source/KeywordListText.h"

namespace lumvex {

struct CommandLine {
  // The file argument that stands for standard input.
  static constexpr const char* kStandardInput = "-";

  // One -e KEYWORD or -f FILE: the list's keywords come from them in the order they were given.
  struct ListPart {
    bool file = false;  // -f: `text` names a file of keywords, one a line
    std::string text;
  };

  bool help = false;
  bool version = false;     // --version: say the version and search nothing
  bool ignoreCase = false;  // -i: the ASCII letters match in either case
  bool wholeCell = false;   // -x, --whole-cell: a keyword matches only a whole cell (a whole line)
  bool withSource = false;  // --with-source: each line preceded by its file, line and keywords
  bool header = false;      // --header: each record file's first record kept as its header
  std::optional<std::string> encoding;
  ResultEncoding outputEncoding = ResultEncoding::kOriginal;
  std::optional<unsigned> jobs;  // workers; 1 scans on the calling thread alone
  // The KEYWORD argument; with any -e or -f there is none, and every argument is a FILE.
  std::string keyword;
  std::vector<ListPart> list;
  // --list-header: whether the first row of a -f list that has one (.csv, .tsv, a workbook) is
  // a keyword too; skipped by default, as it is the column's title.
  ListHeader listHeader = ListHeader::kSkip;
  std::optional<std::string> unmatched;  // --unmatched FILE
  // -o FILE: the results go there instead of standard output ("-"); an Excel workbook when FILE
  // ends in .xlsx.
  std::optional<std::string> output;
  std::vector<std::string> files;

  // Options come before the keyword (or, with a list, before the files); "--" ends them, before
  // the keyword or after it. Throws UsageError.
  static CommandLine Parse(int argc, const char* const* argv);

  // Whether a -f reads its keywords from standard input.
  bool ListFromStandardInput() const;
};

}  // namespace lumvex
