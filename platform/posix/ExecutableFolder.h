#pragma once
// ExecutableFolder: the folder that holds the running program, where its result folder lives.

#include <string>

namespace lumvex {

// The folder of /proc/self/exe, ending in "/". Throws IoError when the link cannot be read.
std::string ExecutableFolder();

}  // namespace lumvex
