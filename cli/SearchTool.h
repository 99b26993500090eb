#pragma once
// SearchTool: the whole of lumvex-search once its arguments are UTF-8 text: parsing them, the
// help, choosing the code page, the search, and the messages and exit status of every failure.

#include "cli/ToolEnvironment.h"

namespace lumvex {

// Returns the exit status (SearchCommand's kMatched, kNoMatch or kError).
int RunSearchTool(int argc, const char* const* argv, ToolEnvironment& environment);

}  // namespace lumvex
