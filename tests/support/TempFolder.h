#pragma once
// TempFolder: a fresh folder under $TMPDIR (or /tmp) for one test, removed with all it holds.

#include <string>

namespace lumvex {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, without a trailing "/".
  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  static void WriteFile(const std::string& path, const std::string& content);
  static std::string ReadFile(const std::string& path);

 private:
  std::string path_;
};

}  // namespace lumvex
