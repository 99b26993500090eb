#pragma once
// TempFolder: a fresh folder under $TMPDIR (else /tmp, or the user's temporary folder on
// Windows) for one test, removed with all it holds. Paths are UTF-8.

#include <string>

namespace lumvex {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, without a trailing separator ("\" on Windows, else "/").
  const std::string& Path() const { return path_; }
  // Path() + separator + name.
  std::string operator/(const std::string& name) const { return path_ + kSeparator + name; }

  static void WriteFile(const std::string& path, const std::string& content);
  static std::string ReadFile(const std::string& path);

 private:
#ifdef _WIN32
  static constexpr char kSeparator = '\\';
#else
  static constexpr char kSeparator = '/';
#endif
  std::string path_;
};

}  // namespace lumvex
