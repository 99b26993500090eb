/*
 * Fetches Windows' message for an error code as UTF-8, and wraps the calling thread's last error
 * in an IoError; UseSystemText hands Text to IoError as a callback.
 */
#include "platform/windows/WindowsError.h"

#include <windows.h>

#include "platform/windows/WideText.h"

namespace lumvex {

std::string WindowsError::Text(int code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the call stores a pointer to its own memory in `buffer`, hence the cast
  // and LocalFree.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return {};
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return WideText::ToUtf8(text);
}

void WindowsError::UseSystemText() { SetSystemErrorText(&WindowsError::Text); }

IoError WindowsError::Last(const std::string& path) {
  return IoError::ForPath(static_cast<int>(GetLastError()), path);
}

}  // namespace lumvex
