// Stands in for Notepad in the tests: writes the arguments it was started with, one per line in
// UTF-8, into the file named by LUMVEX_RECORD_TO, so a test can see what the program got.

#include <windows.h>

#include <string>

#include "platform/windows/WideText.h"

int wmain(int argc, wchar_t** argv) {
  wchar_t target[1024];
  const DWORD length = GetEnvironmentVariableW(L"LUMVEX_RECORD_TO", target, 1024);
  if (length == 0 || length >= 1024) return 2;
  std::string text;
  for (int i = 1; i < argc; ++i) text += lumvex::WideText::ToUtf8(argv[i]) + "\n";
  // Written to a side name and renamed, so the test never sees half of it.
  const std::wstring partial = std::wstring(target) + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW(partial.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
