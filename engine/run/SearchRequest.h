#pragma once
// SearchRequest: what one search run is asked to do, settled before it starts: the keywords, the
// chosen files, how their lines are read and the result written, and how the work is shared out.
// The window fills it from its controls when its Search button starts a run.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/parallel/ParallelScan.h"
#include "engine/run/ResultEncoding.h"
#include "engine/run/ResultFormat.h"
#include "engine/run/SourceFields.h"
#include "engine/scan/SearchQuery.h"
#include "engine/text/CodePage.h"
#include "engine/text/KeywordFileText.h"

namespace lumvex {

struct SearchRequest {
  // The code page must outlive the run.
  SearchRequest(SearchQuery query, std::vector<std::string> selection, const CodePage& legacy)
      : query(std::move(query)), selection(std::move(selection)), legacy(legacy) {}

  // What the window searches for: the keyword field's text and the list's lines (one keyword a
  // line), each trimmed, blank ones dropped, each once. `loaded`: the file last loaded into the
  // list, when it reads two ways: its keywords still in the list are searched in both readings.
  static SearchQuery QueryOf(std::u16string_view keywordField, std::u16string_view list,
                             bool ignoreCase, const KeywordFileText& loaded = {}) {
    SearchQuery query;
    query.ignoreCase = ignoreCase;
    query.Add(keywordField);
    query.AddLines(list);
    query.AddReadings(loaded.text, loaded.other);
    return query;
  }

  // A blank query fails the run before any input is opened.
  SearchQuery query;
  // The chosen files' full paths, in the chooser's order; entries that are no existing file are
  // stepped over.
  std::vector<std::string> selection;
  // How the log and the source field name each file of `selection`, in its order (a file of a
  // dropped folder: its path below that folder); missing or empty: the file's name.
  std::vector<std::string> shown;
  // Decodes the lines that are not UTF-8, and is the result's legacy encoding.
  const CodePage& legacy;
  // A keyword list was given (the window's list editor): the log counts the keywords at the
  // start even when there is only one, so the user sees that a list is searched. Without a list
  // one keyword needs no count, several are counted all the same.
  bool listGiven = false;
  // Unless told otherwise each line keeps its bytes.
  ResultEncoding resultEncoding = ResultEncoding::kOriginal;
  // A text file of lines unless told otherwise; a workbook's cells are UTF-8 whatever the encoding.
  ResultFormat resultFormat = ResultFormat::kCsv;
  // Each record preceded by where it came from, and record files' headers kept (see
  // RecordLayout); both off, the result holds the records alone.
  RecordLayout layout;
  // The workers (0: one per processor the platform counts) and how files are cut; files that hold
  // fewer bytes together than one file worth cutting are searched on the calling thread alone.
  // The scanners read in blocks of the platform's ReadBlockSize, whatever `parallel.scan` says.
  ParallelOptions parallel;
};

}  // namespace lumvex
