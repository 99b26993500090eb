#include "engine/scan/IoError.h"

#include <cstring>

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

SystemErrorText systemText = nullptr;

// The C library's text for an errno value, "" when it has none.
std::string CLibraryText(int code) {
#ifdef _WIN32
  // The Windows C runtime has no strerror_r; its strerror keeps the text per thread.
  const char* text = std::strerror(code);
#else
  char buffer[256];
  const char* text = strerror_r(code, buffer, sizeof buffer);
#endif
  // Codes the library does not know read "Unknown error ..."; those get the generic text
  // instead, so every unknown code looks the same on every platform.
  if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return {};
  return text;
}

std::string TextForCode(int code) {
  if (code == kReadBeyondEndOfFile) {
    return std::string(Localized("Read beyond end of file", "读取时文件变短了"));
  }
  std::string text;
  if (code > 0) text = systemText != nullptr ? systemText(code) : CLibraryText(code);
  if (text.empty())
    return std::string(Localized("I/O error ", "输入输出错误 ")) + std::to_string(code);
  return text;
}

}  // namespace

IoError::IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

void SetSystemErrorText(SystemErrorText text) { systemText = text; }

IoError IoError::ForPath(int code, const std::string& path) {
  return IoError(code, path + ": " + TextForCode(code));
}

}  // namespace lumvex
