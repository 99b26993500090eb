#pragma once
// Utf8Path: paths are UTF-8 in the program; a narrow std::filesystem string would be read in the
// ANSI code page on Windows, so paths cross into and out of std::filesystem as char8_t.

#include <filesystem>
#include <string>

namespace lumvex {

inline std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace lumvex
