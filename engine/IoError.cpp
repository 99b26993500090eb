#include "engine/IoError.h"

#include <cstring>

namespace lumvex {

namespace {

std::string TextForCode(int code) {
  if (code == kReadBeyondEndOfFile) return "Read beyond end of file";
  // strerror_r (GNU form) answers "Unknown error N" for codes it does not know; those read as
  // the generic text instead so every unknown code looks the same on every platform.
  char buffer[256];
  const char* text = strerror_r(code, buffer, sizeof buffer);
  if (code <= 0 || text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) {
    return "I/O error " + std::to_string(code);
  }
  return text;
}

}  // namespace

IoError::IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

IoError IoError::ForPath(int code, const std::string& path) {
  return IoError(code, path + ": " + TextForCode(code));
}

}  // namespace lumvex
