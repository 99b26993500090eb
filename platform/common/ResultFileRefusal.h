#pragma once
// ResultFileRefusal: the errors a run stops with when the name of its result file is taken by
// something results must never be written into: a symbolic link (which could send the lines
// anywhere) or anything but a regular file. Each system supplies its own code for the error.

#include <string>

#include "engine/scan/IoError.h"

namespace lumvex {

inline IoError SymbolicLinkRefused(int code, const std::string& path) {
  return IoError(code, path + ": Is a symbolic link; result files are never written through one");
}

inline IoError NotRegularRefused(int code, const std::string& path) {
  return IoError(code, path + ": Not a regular file; results are written only to regular files");
}

}  // namespace lumvex
