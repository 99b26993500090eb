#pragma once
// SearchCommand: searches the files named on the command line in order, handing every matching
// line to one sink; "-" is standard input. A file that cannot be read is reported on standard
// error by name and the others are still searched; a failed write to the sink ends the search.
// With more than one worker, several files or one big file are searched in parallel; the output
// stays the same. It can also tell which keywords of a list the lines written hold.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/FileArguments.h"
#include "cli/ResultOutput.h"
#include "cli/ToolEnvironment.h"
#include "engine/parallel/ParallelScan.h"
#include "engine/parallel/ScanSource.h"
#include "engine/run/Platform.h"
#include "engine/run/ResultEncoding.h"
#include "engine/run/SourceFields.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"

namespace lumvex {

class SearchCommand {
 public:
  static constexpr int kMatched = 0;
  static constexpr int kNoMatch = 1;
  static constexpr int kError = 2;
  // Standard input's name in messages, in the program's language.
  static std::string StandardInputName();

  // `query` holds at least one keyword; `workers` 1 searches on the calling thread alone.
  SearchCommand(ToolEnvironment& environment, SearchQuery query, const CodePage& legacy,
                unsigned workers = 1);

  // The encoding the lines are written in (unless set, each line's own bytes; auto is decided
  // from the inputs' first bytes before the first line, and named on standard error when it
  // converts). What the lines
  // written call for (lost characters, mixed encodings, more rows than Excel shows) is said on
  // standard error after them.
  void EncodeOutput(ResultEncoding encoding) { encoding_ = encoding; }
  // How the lines are laid out (source fields, headers); a workbook's fields are cells of their
  // own whatever the records' delimiter.
  void Lay(const RecordLayout& layout) { layout_ = layout; }

  // Returns the exit status: kError when any file failed, the output did or an argument matched
  // nothing (an error wins), else kMatched when a line matched, else kNoMatch. With `found`
  // (sized for the query), every keyword a line written holds is marked there. A workbook gets
  // every line in UTF-8.
  int Run(const FileArguments& arguments, ResultOutput& out, FoundKeywords* found = nullptr);

 private:
  class FailureReporter;

  // Returns the matching lines written; a failed file is reported through `failures`.
  std::int64_t Search(const FileArguments& arguments, ScanSource& files, MatchSink& sink,
                      FailureReporter& failures, FoundKeywords* found);
  unsigned Workers(const FileArguments& arguments);

  ToolEnvironment& environment_;
  Platform& platform_;
  SearchQuery query_;
  const CodePage& legacy_;
  unsigned workers_;
  ResultEncoding encoding_ = ResultEncoding::kOriginal;
  RecordLayout layout_;
};

}  // namespace lumvex
