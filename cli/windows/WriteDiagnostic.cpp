#include <windows.h>

#include <cstdio>
#include <string>

#include "cli/Diagnostics.h"
#include "platform/windows/WideText.h"

namespace lumvex {

void WriteDiagnostic(std::string_view text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
    const std::wstring wide = WideText::FromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace lumvex
