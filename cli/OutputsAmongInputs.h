#pragma once
// OutputsAmongInputs: the files lumvex-search writes found among the files it reads, whatever
// names they go by (a link, another spelling of the path, a record file of a FILE folder). An
// --unmatched FILE that is an input, or the file standard output goes to, would be emptied before
// it is read or written over by both: the command is refused before anything is written, as grep
// refuses an input that is also its output. So is a -o FILE that is an input or the --unmatched
// FILE. Standard output's own file among the inputs
// (`lumvex-search KW . > z.txt`) would be read while it grows with what is read: it is left out,
// said on standard error in its place, and the search ends with status 2, as grep does.

#include <optional>
#include <string>

#include "cli/FileArguments.h"
#include "cli/ToolEnvironment.h"

namespace lumvex {

class OutputsAmongInputs {
 public:
  // Throws std::runtime_error naming the file when `unmatched` (--unmatched FILE) is an input or
  // standard output's file, or when `output` (-o FILE) is an input or `unmatched`; marks standard
  // output's file among `files` as refused. Looks at each input only when standard output or a
  // FILE is a regular file.
  static void Check(ToolEnvironment& environment, const std::optional<std::string>& unmatched,
                    FileArguments& files, const std::optional<std::string>& output = {});
};

}  // namespace lumvex
