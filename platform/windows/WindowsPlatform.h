#pragma once
// WindowsPlatform: the operating-system services of a search run on Windows: files by UTF-16
// long paths, the local clock, the user's Documents folder, and Notepad for the result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/run/Platform.h"
#include "platform/common/OwnResultFiles.h"
#include "platform/windows/NotepadLauncher.h"

namespace lumvex {

class WindowsPlatform : public Platform {
 public:
  // Also makes IoError carry Windows' own text for its error codes.
  explicit WindowsPlatform(NotepadLauncher editor = NotepadLauncher());

  bool DirectoryExists(const std::string& path) override;
  // Tried rather than worked out from the folder's security descriptor: a file is created in the
  // folder (or its nearest existing parent) and deleted at once.
  bool FolderWritable(const std::string& path) override;
  // The Documents known folder (wherever the user has moved it), ending in "\".
  std::string DocumentsFolder() override;
  void CreateDirectories(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::int64_t FileSize(const std::string& path) override;
  FileEntry LookUp(const std::string& path) override;
  std::optional<FileIdentity> RegularFileIdentity(const std::string& path) override;
  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  // nullptr also for a file another program wrote; this one's own earlier results are appended to.
  std::unique_ptr<OutputFile> OpenForAppending(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  LocalTime Now() override;
  void OpenInTextEditor(const std::string& path) override;
  // The shell's "open" on the file's full path: the program the user has for its type.
  void OpenWithDefaultProgram(const std::string& path) override;
  char PathSeparator() const override { return '\\'; }
  // Larger blocks than elsewhere: a read costs more here, under Wine far more (a round trip to the
  // Wine server and back into the program), so fewer reads save time. The blocks of all scanners
  // together stay within a few MiB, so that many cores do not multiply the memory.
  std::size_t ReadBlockSize(unsigned scanners) const override;
  // The processors of the process's affinity mask; all of them on a machine of several
  // processor groups, whose masks tell of one group only.
  unsigned Processors() const override;

 private:
  NotepadLauncher editor_;
  std::shared_ptr<OwnResultFiles> ownResults_ = std::make_shared<OwnResultFiles>();
};

}  // namespace lumvex
