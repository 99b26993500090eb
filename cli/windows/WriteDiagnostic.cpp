#include <windows.h>

#include <cstdio>
#include <string>

#include "cli/Diagnostics.h"
#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

// To a console as characters; into a file or a pipe as the UTF-8 bytes.
void WriteUtf8(DWORD standard, std::FILE* stream, std::string_view text) {
  const HANDLE handle = GetStdHandle(standard);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    const std::wstring wide = WideText::FromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void WriteDiagnostic(std::string_view text) { WriteUtf8(STD_ERROR_HANDLE, stderr, text); }

void WriteHelp(std::string_view text) { WriteUtf8(STD_OUTPUT_HANDLE, stdout, text); }

}  // namespace lumvex
