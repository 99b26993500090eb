#pragma once
// Platform: the operating-system services a search run uses. The POSIX implementation lives in
// platform/; tests substitute fakes to inject failures at every file operation.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/InputFile.h"
#include "engine/LocalTime.h"
#include "engine/OutputFile.h"

namespace lumvex {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual bool DirectoryExists(const std::string& path) = 0;
  // Creates the folder and every missing parent. Throws IoError naming the folder.
  virtual void CreateDirectories(const std::string& path) = 0;
  // True when `path` names an existing file that is not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  // The size recorded in the file's directory entry; 0 when the lookup fails.
  virtual std::int64_t FileSize(const std::string& path) = 0;
  // Opens an existing file for reading; other programs may go on using it. Throws IoError.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path) = 0;
  // Creates the file when missing and opens it for appending. Throws IoError.
  virtual std::unique_ptr<OutputFile> OpenForAppending(const std::string& path) = 0;
  // Deletes a file; false when that failed.
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual LocalTime Now() = 0;
  // Starts the desktop's plain-text editor on `path` without waiting; the outcome is not examined.
  virtual void OpenInTextEditor(const std::string& path) = 0;
  // The separator of the paths this platform hands out ('\\' on Windows, where '/' is accepted
  // as well): the result file's path is built with it and a file's name follows the last one.
  virtual char PathSeparator() const { return '/'; }
};

}  // namespace lumvex
