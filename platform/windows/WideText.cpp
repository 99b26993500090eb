/*
 * Each conversion calls Windows twice, first for the size needed and then to fill a string of
 * exactly that size. ForFileCall starts from FromUtf8 and goes on to make the path absolute and
 * prefixed.
 */
#include "platform/windows/WideText.h"

#include <windows.h>

#include <climits>

namespace lumvex {

std::wstring WideText::FromUtf8(std::string_view utf8) {
  // The conversion takes an int length and fails on 0, so empty input and input longer than
  // INT_MAX both give an empty string.
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
  return wide;
}

std::string WideText::ToUtf8(std::wstring_view utf16) {
  if (utf16.empty() || utf16.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf16.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::wstring WideText::ForFileCall(const std::string& utf8Path) {
  std::wstring path = FromUtf8(utf8Path);
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  // An empty name stays empty: every call then fails with "path not found" rather than
  // opening the current folder.
  if (path.empty()) return path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  // The first call counted the NUL, this one does not: "C:/a/../b.txt" asks for 9 units and then
  // yields the 8 of "C:\b.txt".
  size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(size);
  if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) return full;
  // The share's two leading backslashes give way to the prefix: "\\srv\docs\a.txt" becomes
  // "\\?\UNC\srv\docs\a.txt".
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace lumvex
