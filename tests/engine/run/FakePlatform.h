#pragma once
// FakePlatform: an in-memory file system for search runs, with a fixed clock and a failure that
// can be injected at every file operation. Paths are plain strings; folders are a set of paths.
// The file calls may come from several threads at once (a parallel search); they take turns.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/Platform.h"

namespace lumvex {

class FakePlatform : public Platform {
 public:
  // errno values to fail with; 0 is no failure.
  struct Faults {
    int createDirectories = 0;
    int openForAppending = 0;
    int closeResult = 0;  // Close() fails after every byte reached the file
    // The result file takes this many bytes in all, then writes fail with ENOSPC.
    std::size_t resultCapacity = std::numeric_limits<std::size_t>::max();
    std::set<std::string> sizeLookup;               // FileSize answers 0
    std::map<std::string, std::int64_t> sizeExtra;  // FileSize promises more than the file holds
    std::map<std::string, int> openForReading;
    std::map<std::string, std::int64_t> readFailsFrom;  // reads at or past the offset fail (EIO)
    std::map<std::string, std::chrono::milliseconds> readDelay;  // for every read but the first
    // From read number `first` (1-based) of the file on, it holds only its first `size` bytes.
    struct Shrink {
      int first;
      std::size_t size;
    };
    std::map<std::string, Shrink> shrink;
    bool removeFile = false;
    std::set<std::string> heldElsewhere;  // result files another program holds
  };

  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::set<std::string> readOnly;  // folders (no final "/") where no file can be created
  std::string documents = "/home/user/Documents/";
  Faults faults;
  LocalTime clock{2012, 8, 21, 14, 3, 27};
  std::vector<std::string> editorRequests;
  std::vector<std::string> defaultProgramRequests;
  int openInputs = 0;          // inputs not yet closed
  int openOutputs = 0;         // result files not yet closed
  std::set<std::string> held;  // result files open now
  int inputsOpened = 0;
  std::set<std::thread::id> readers;  // the threads that opened inputs
  unsigned processors = 0;            // what Processors() says; 0: the machine's count
  // The scanners each run said it starts (what it asks ReadBlockSize for).
  mutable std::vector<unsigned> scannersAsked;

  bool DirectoryExists(const std::string& path) override { return folders.count(path) > 0; }
  bool FolderWritable(const std::string& path) override;
  std::string DocumentsFolder() override { return documents; }
  void CreateDirectories(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::int64_t FileSize(const std::string& path) override;
  // A file's identity is its path: the fake file system has no links.
  std::optional<FileIdentity> RegularFileIdentity(const std::string& path) override;
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<OutputFile> OpenForAppending(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  LocalTime Now() override { return clock; }
  void OpenInTextEditor(const std::string& path) override { editorRequests.push_back(path); }
  void OpenWithDefaultProgram(const std::string& path) override {
    defaultProgramRequests.push_back(path);
  }
  std::size_t ReadBlockSize(unsigned scanners) const override {
    scannersAsked.push_back(scanners);
    return Platform::ReadBlockSize(scanners);
  }
  unsigned Processors() const override {
    return processors != 0 ? processors : Platform::Processors();
  }
};

}  // namespace lumvex
