#pragma once
// ResultFileRefusal: the errors a run stops with when the name of its result file is taken by
// something results must never be written into: a symbolic link (which could send the lines
// anywhere) or anything but a regular file. Each system supplies its own code for the error.

#include <string>

#include "engine/scan/IoError.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

inline IoError SymbolicLinkRefused(int code, const std::string& path) {
  std::string message = path;
  message += Localized(": Is a symbolic link; result files are never written through one",
                       ": 是符号链接，结果文件从不经由符号链接写入");
  return IoError(code, message);
}

inline IoError NotRegularRefused(int code, const std::string& path) {
  std::string message = path;
  message += Localized(": Not a regular file; results are written only to regular files",
                       ": 不是普通文件，结果只写入普通文件");
  return IoError(code, message);
}

}  // namespace lumvex
