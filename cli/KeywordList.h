#pragma once
// KeywordList: what lumvex-search searches for, from its arguments: the KEYWORD argument, or the
// keywords of every -e and -f in the order they were given (a -e's text line by line, a keyword
// file as KeywordListText reads it: a .txt line by line, a .csv's, .tsv's or workbook's first
// column, its first row skipped as the column's title unless --list-header=keep), each trimmed as a
// typed keyword is, blank ones dropped, each once (alike but for the case of ASCII letters, under
// -i). A keyword file is read to its end; "-" is standard input; one bigger than any list
// (KeywordFileSize) is refused. A stream read for keywords (standard input, a FIFO) is used up:
// named again, by -f or as a FILE to search, it gives nothing.

#include <set>
#include <string>

#include "cli/CommandLine.h"
#include "cli/ToolEnvironment.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"

namespace lumvex {

struct KeywordList {
  SearchQuery query;  // at least one keyword
  // The identities (ToolEnvironment::Entry::stream) of the streams the keywords were read from.
  std::set<std::string> streamsRead;

  // Throws UsageError (a keyword that is not UTF-8, a blank KEYWORD, a list that leaves no
  // keyword), IoError naming a keyword file that cannot be read.
  static KeywordList Gather(const CommandLine& line, ToolEnvironment& environment,
                            const CodePage& legacy);
};

}  // namespace lumvex
