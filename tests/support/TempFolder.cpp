/*
 * Each TempFolder claims a randomly named directory under the base folder, keeps its UTF-8 path
 * and deletes the tree when destroyed. The constructor retries while names are taken and throws
 * once its attempts run out. The static file helpers use no instance state and throw when a file
 * can't be opened.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/common/Utf8Path.h"

namespace lumvex {

namespace {

namespace fs = std::filesystem;

fs::path TempBase() {
  const char* base = std::getenv("TMPDIR");
  if (base != nullptr && *base != '\0') return FsPath(base);
#ifdef _WIN32
  return fs::temp_directory_path();
#else
  return "/tmp";
#endif
}

}  // namespace

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path base = TempBase();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The remainder runs from 0 to 1000000006, so two runs can draw the same name.
    const fs::path candidate = base / ("lumvex-test-" + std::to_string(random() % 1000000007));
    // create_directory answers false when the name is taken: another test's folder.
    if (fs::create_directory(candidate)) {
      path_ = Utf8Of(candidate);
#ifdef _WIN32
      for (char& c : path_) {
        if (c == '/') c = '\\';
      }
#endif
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + Utf8Of(base));
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal doesn't throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(FsPath(path_), ignored);
}

void TempFolder::WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out << content;
  // Flushing here brings out buffered write errors; a failed open also ends up here.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string TempFolder::ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace lumvex
