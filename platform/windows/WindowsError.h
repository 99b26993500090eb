#pragma once
// WindowsError: failures of Windows calls as IoError, carrying the Windows error code and the
// text Windows itself gives that code (in the system's language), naming the file concerned.

#include <string>

#include "engine/scan/IoError.h"

namespace lumvex {

class WindowsError {
 public:
  // The system's text for a Windows error code without its line end; "" when it has none.
  static std::string Text(int code);
  // Makes IoError::ForPath use Text(); called before the first file operation.
  static void UseSystemText();
  // IoError for GetLastError(), naming `path`.
  static IoError Last(const std::string& path);
};

}  // namespace lumvex
