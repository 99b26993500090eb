#pragma once
// FileArguments: the files lumvex-search's FILE arguments stand for, in their order. "-" is
// standard input. A name with wildcards, where the system leaves them to the program (Windows),
// stands for the names it matches; a folder for the record files in it and its subfolders,
// in the order the window takes a dropped folder's; any other name for itself. A stream (standard
// input, a FIFO) is read once: named again, by the same name or another, it is used up, as is one
// the keywords were read from. A subfolder that cannot be listed stands in its place among the
// folder's files as an entry refused with the system's reason, so that it is reported there.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/ToolEnvironment.h"
#include "engine/scan/IoError.h"

namespace lumvex {

struct FileArguments {
  std::vector<std::string> files;
  // For each file: a stream an earlier file reads already, so nothing is left in it for this one.
  std::vector<bool> usedUp;
  // For each file: the error the search reports in its place instead of reading it (a folder that
  // could not be listed, an input that is the output); none for a file to search. Entries past
  // its end have none.
  std::vector<std::optional<IoError>> refused = {};
  // For each file: how a result names it to the user, its path below the folder argument it was
  // found in, else its name without the folders before it.
  std::vector<std::string> shown = {};
  // For each file: the look at it before the search (its identity and size where that look told
  // them), for a file named by an argument the one that told it from a folder. None for an entry
  // refused and past its end.
  std::vector<std::optional<ToolEnvironment::Entry>> looks = {};
  // A pattern matched nothing, or a folder it had to list could not be read; that was reported on
  // standard error, the other files are still taken.
  bool failed = false;

  // The identity of file `index`, or `lookUp(path)` where it was not told.
  template <typename LookUp>
  std::optional<FileIdentity> Identity(std::size_t index, LookUp lookUp) const {
    if (index < looks.size() && looks[index] && looks[index]->identified) {
      return looks[index]->identity;
    }
    return lookUp(files[index]);
  }
  // The size of file `index` where the look told it.
  std::optional<std::int64_t> Size(std::size_t index) const {
    if (index < looks.size() && looks[index]) return looks[index]->size;
    return std::nullopt;
  }

  const IoError* Refusal(std::size_t index) const {
    return index < refused.size() && refused[index] ? &*refused[index] : nullptr;
  }

  // One look at each name's directory entry tells a folder and a stream apart from a file.
  // `streamsRead`: the identities of the streams read before the search (ToolEnvironment's
  // Entry::stream).
  static FileArguments Expand(ToolEnvironment& environment,
                              const std::vector<std::string>& arguments,
                              std::set<std::string> streamsRead = {});
};

}  // namespace lumvex
