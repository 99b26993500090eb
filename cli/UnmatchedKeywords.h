#pragma once
// UnmatchedKeywords: what lumvex-search tells of the keywords no line written holds, for a
// blacklist check where "not found" must be as trustworthy as "found". After a search that read
// every input: for a list (more than one keyword), on standard error, how many found nothing and
// the first twenty of them, as the window's log says it; with --unmatched FILE, every such
// keyword in FILE, one a line, in the list's order (an empty FILE when all were found). After a
// search that did not (an input could not be read, the output failed), a keyword may be in what
// was not read: FILE is removed rather than left holding a list that may be wrong or a list of an
// earlier run, and standard error says so.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/ToolEnvironment.h"
#include "engine/run/OutputFile.h"
#include "engine/scan/FoundKeywords.h"
#include "engine/scan/SearchQuery.h"

namespace lumvex {

class UnmatchedKeywords {
 public:
  // Creates FILE (`path`), or empties it, at once: a name that cannot be written ends the command
  // before the search, and no list of an earlier run is left there. Throws IoError.
  UnmatchedKeywords(ToolEnvironment& environment, const SearchQuery& query,
                    const std::optional<std::string>& path);

  // Where the search marks the keywords the lines written hold. None for a single keyword, whose
  // search's status tells: a second look at every matching line would be spent on nothing.
  FoundKeywords* Found() { return query_.Size() > 1 ? &found_ : nullptr; }

  // Tells of the search that ended with `status` (SearchCommand's). Returns the command's status:
  // `status`, or kError when FILE could not be written.
  int Report(int status);

 private:
  std::vector<std::u16string> Unmatched(int status) const;
  void Write(const std::vector<std::u16string>& unmatched);
  void Abandon();

  const SearchQuery& query_;
  FoundKeywords found_;
  std::optional<std::string> path_;
  std::unique_ptr<OutputFile> file_;
};

}  // namespace lumvex
