#include "platform/windows/ExecutableFolder.h"

#include <windows.h>

#include "engine/scan/IoError.h"
#include "platform/windows/WideText.h"

namespace lumvex {

std::string ExecutableFolder() {
  // The path may be longer than MAX_PATH: grow the buffer until the whole of it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw IoError::ForPath(static_cast<int>(GetLastError()), "GetModuleFileName");
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    path = L"\\\\" + path.substr(8);
  } else if (path.starts_with(L"\\\\?\\")) {
    path = path.substr(4);
  }
  return WideText::ToUtf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

}  // namespace lumvex
