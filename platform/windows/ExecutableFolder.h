#pragma once
// ExecutableFolder: the folder that holds the running program, where its result folder lives.

#include <string>

namespace lumvex {

// The folder of the program's own file (GetModuleFileNameW), in UTF-8, ending in "\".
// Throws IoError when Windows cannot tell it.
std::string ExecutableFolder();

}  // namespace lumvex
