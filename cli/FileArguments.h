#pragma once
// FileArguments: the files lumvex-search's FILE arguments stand for, in their order. "-" is
// standard input. A name with wildcards, where the system leaves them to the program (Windows),
// stands for the names it matches; a folder for the .txt and .csv files in it and its subfolders,
// in the order the window takes a dropped folder's; any other name for itself.

#include <string>
#include <vector>

#include "cli/ToolEnvironment.h"

namespace lumvex {

// A pattern that matches nothing is reported on standard error and sets `failed`; the others are
// still taken.
std::vector<std::string> ExpandFileArguments(ToolEnvironment& environment,
                                             const std::vector<std::string>& arguments,
                                             bool& failed);

}  // namespace lumvex
