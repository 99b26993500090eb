#include "ui/qt/CommandLineFiles.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace lumvex {

std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].empty()) continue;
    // On Linux a path is its bytes both ways: nothing is decoded or encoded here.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(arguments[i], error);
    std::string path = error ? arguments[i] : full.lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();  // "folder/" names the folder
    files.push_back(std::move(path));
  }
  return files;
}

}  // namespace lumvex
