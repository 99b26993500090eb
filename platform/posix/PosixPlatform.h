#pragma once
// PosixPlatform: the operating-system services of a search run on Linux (POSIX files, the
// local clock, the desktop's text editor).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/run/Platform.h"
#include "platform/common/OwnResultFiles.h"
#include "platform/posix/TextEditorLauncher.h"

namespace lumvex {

class PosixPlatform : public Platform {
 public:
  PosixPlatform() = default;
  explicit PosixPlatform(TextEditorLauncher editor,
                         TextEditorLauncher opener = TextEditorLauncher::GenericOpener())
      : editor_(std::move(editor)), opener_(std::move(opener)) {}

  bool DirectoryExists(const std::string& path) override;
  bool FolderWritable(const std::string& path) override;
  // `xdg-user-dir DOCUMENTS`, the home folder when none is set up.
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
  // xdg-open: the desktop's default program for the file's type.
  void OpenWithDefaultProgram(const std::string& path) override;
  // The processors of the calling thread's affinity mask (a new thread inherits it).
  unsigned Processors() const override;

 private:
  TextEditorLauncher editor_;
  TextEditorLauncher opener_ = TextEditorLauncher::GenericOpener();
  std::shared_ptr<OwnResultFiles> ownResults_ = std::make_shared<OwnResultFiles>();
};

}  // namespace lumvex
