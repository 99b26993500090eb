#pragma once
// Platform: the operating-system services a search uses, the window's run and lumvex-search's
// alike. PosixPlatform and WindowsPlatform implement it in platform/; tests substitute fakes to
// inject failures at every file operation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/parallel/ParallelScan.h"
#include "engine/run/FileIdentity.h"
#include "engine/run/LocalTime.h"
#include "engine/run/OutputFile.h"
#include "engine/scan/InputFile.h"
#include "engine/scan/LineScanner.h"

namespace lumvex {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual bool DirectoryExists(const std::string& path) = 0;
  // True when this process may create files in the folder `path` or, where it does not exist
  // yet, in its nearest existing parent (false on a read-only medium, without write permission).
  virtual bool FolderWritable(const std::string& path) = 0;
  // The user's documents folder, ending in "/": where results go when the program's folder
  // cannot take them. Throws IoError when there is none.
  virtual std::string DocumentsFolder() = 0;
  // Creates the folder and every missing parent. Throws IoError naming the folder.
  virtual void CreateDirectories(const std::string& path) = 0;
  // True when `path` names an existing file that is not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  // The size recorded in the file's directory entry; 0 when the lookup fails, and where the system
  // cannot promise it (a /proc or /sys file, whose entry shows 0 or 4096 whatever it holds).
  virtual std::int64_t FileSize(const std::string& path) = 0;
  // What one look at `path` tells a search: whether it names an existing file that is not a
  // folder (FileExists), and then its size as FileSize answers it. Where the system tells both at
  // once it is one look: a search of ten thousand small files pays every look at a path.
  struct FileEntry {
    bool file = false;
    std::int64_t size = 0;
  };
  virtual FileEntry LookUp(const std::string& path) {
    if (!FileExists(path)) return {};
    return {true, FileSize(path)};
  }
  // Which file `path` names (links followed) when it is a regular file; none for anything else
  // (a folder, a device, a pipe) and when it cannot be looked up. Only a regular file can be an
  // input and an output at once in a way that harms it.
  virtual std::optional<FileIdentity> RegularFileIdentity(const std::string& path) = 0;
  // Opens an existing file for reading; other programs may go on using it. Throws IoError.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path) = 0;
  // Creates the file when missing and opens it for appending, held for this run alone until it is
  // closed (a lock, a share mode keeping other writers out). nullptr when another program holds
  // it, or has written what it holds: only a file this platform's own runs left there, untouched
  // since, is appended to. Throws IoError naming the path when it cannot be opened, or when it is a
  // symbolic link or anything but a regular file: lines are never written through a link planted at
  // the name.
  virtual std::unique_ptr<OutputFile> OpenForAppending(const std::string& path) = 0;
  // Deletes a file; false when that failed. (A run deletes its empty result file through
  // OutputFile::RemoveIfEmpty, while it still holds it.)
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual LocalTime Now() = 0;
  // Starts the desktop's plain-text editor on `path` without waiting; the outcome is not examined.
  virtual void OpenInTextEditor(const std::string& path) = 0;
  // Starts the program the system opens files of this kind with (a workbook's spreadsheet) on
  // `path` without waiting; the outcome is not examined.
  virtual void OpenWithDefaultProgram(const std::string& path) = 0;
  // The separator of the paths this platform hands out ('\\' on Windows, where '/' is accepted
  // as well): the result file's path is built with it and a file's name follows the last one.
  virtual char PathSeparator() const { return '/'; }
  // The size of the blocks in which each of `scanners` scanners reading at once reads its files:
  // larger where every read costs more, while the blocks of them all stay within a bound.
  virtual std::size_t ReadBlockSize(unsigned /*scanners*/) const {
    return ScanOptions().bufferSize;
  }
  // How many processors this process may run on, the number of workers a search starts unless
  // told: fewer than the machine has where the process is kept to some of them (`taskset`, a
  // container's CPU set), since more workers than processors only take turns.
  virtual unsigned Processors() const { return ParallelScan::DefaultWorkers(); }
};

}  // namespace lumvex
